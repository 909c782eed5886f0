/*
 * Works out the time window for measuring a solar eclipse from the eclipse chosen, the observer's
 * place and a margin, and sends it out by a signal. A change of an input runs recompute(), which
 * reads the fields afresh, fills the labels and leaves the outcome in m_plan. apply() sends m_plan
 * as it stands, which is why the button follows the plan's state. The place, height and margin are
 * read from the settings when the dialog is built and written back when a window is applied.
 */
#include "gui/eclipse/EclipseDialog.h"

#include "core/eclipse/EclipseTexts.h"
#include "core/eclipse/SunHorizon.h"
#include "core/protocol/TimeTexts.h"
#include "gui/ObjectNames.h"
#include "gui/guide/GuideSections.h"
#include "gui/widgets/WindowPlace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace kavorn {

namespace {

const QString LatitudeKey = QStringLiteral("latitude");
const QString LongitudeKey = QStringLiteral("longitude");
const QString HeightKey = QStringLiteral("hauteur");
const QString MarginKey = QStringLiteral("marge");

// Same order as the contacts array in recompute(), with the maximum in the middle: names,
// captions, labels and instants are matched by index alone, so they have to change together.
const char* const ContactNames[5] = {names::FirstContactLabel, names::SecondContactLabel, names::MaximumLabel,
                                     names::ThirdContactLabel, names::FourthContactLabel};
const char* const ContactCaptions[5] = {"1er contact (C1)", "2e contact (C2)", "Maximum", "3e contact (C3)",
                                        "4e contact (C4)"};

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(QStringLiteral("—"), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// An edit for an angle and, after it, the box of its hemisphere (the side
// counted positive first).
QHBoxLayout* coordinateRow(QWidget* parent, const char* editName, const char* sideName, const QStringList& sides,
                           QLineEdit*& edit, QComboBox*& side)
{
    auto* row = new QHBoxLayout;
    // The edit and the box are handed back through the reference parameters, which are the
    // dialog's own members.
    edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setPlaceholderText(QStringLiteral("45.7640 ou 45°45.84'"));
    edit->setToolTip(
        QStringLiteral("Degrés décimaux (45.7640) ou degrés et minutes décimales (45°45.84' "
                       "ou 45 45.84)"));
    side = new QComboBox(parent);
    side->setObjectName(QString::fromLatin1(sideName));
    side->addItems(sides);
    row->addWidget(edit, 1);
    row->addWidget(side);
    return row;
}

// An angle from its edit and its hemisphere box: a letter or a sign typed in
// the edit says the side, otherwise the box does.
std::optional<double> angleOf(const QLineEdit* edit, const QComboBox* side, QChar positive, QChar negative,
                              double limit)
{
    const std::optional<double> value = parseAngle(edit->text(), positive, negative);
    if (!value)
        return std::nullopt;
    // Looks only for a sign or a letter in the text; being static, the pattern is built once and
    // not at each keystroke.
    static const QRegularExpression sideTyped(QStringLiteral("[-+NSEWOnsewo]"));
    // With a side typed, the sign is the one parseAngle() gave and the box is ignored. Otherwise
    // the box's second item turns the value negative: 45.5 with the box on S gives -45.5.
    const double signedValue = edit->text().contains(sideTyped) || side->currentIndex() == 0 ? *value : -*value;
    // The limit itself is accepted: a latitude of 90 passes, 90.1 gives nothing.
    if (std::abs(signedValue) > limit)
        return std::nullopt;
    return signedValue;
}

}  // namespace

const QString EclipseDialog::SettingsGroup = QStringLiteral("eclipse");

EclipseDialog::EclipseDialog(const QDate& today, QWidget* parent) : QDialog(parent)
{
    guide::setSection(*this, guide::Eclipse);
    keepOnScreen(*this);
    setObjectName(names::EclipseDialog);
    setWindowTitle(QStringLiteral("Éclipse de Soleil"));
    buildControls();
    fillEclipses(today);
    restorePlace();

    // Connected only after the list and the place are filled, so that filling them does not run
    // recompute() for each field; the single call at the end does it once.
    connect(m_eclipseBox, &QComboBox::currentIndexChanged, this, &EclipseDialog::recompute);
    for (QLineEdit* edit : {m_latitudeEdit, m_longitudeEdit})
        connect(edit, &QLineEdit::textChanged, this, &EclipseDialog::recompute);
    for (QComboBox* box : {m_latitudeSide, m_longitudeSide})
        connect(box, &QComboBox::currentIndexChanged, this, &EclipseDialog::recompute);
    for (QSpinBox* box : {m_heightBox, m_marginBox})
        connect(box, &QSpinBox::valueChanged, this, &EclipseDialog::recompute);
    connect(m_endAtSunsetBox, &QCheckBox::toggled, this, &EclipseDialog::recompute);
    connect(m_applyButton, &QPushButton::clicked, this, &EclipseDialog::apply);
    recompute();
}

void EclipseDialog::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // The dialog grows when a wrapped note needs another line.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addLayout(buildPlaceFields());
    layout->addWidget(buildCircumstances());
    layout->addWidget(buildWindowBox());
    layout->addWidget(buildButtons());
}

QFormLayout* EclipseDialog::buildPlaceFields()
{
    auto* fields = new QFormLayout;
    m_eclipseBox = new QComboBox(this);
    m_eclipseBox->setObjectName(names::EclipseList);
    fields->addRow(QStringLiteral("Éclipse :"), m_eclipseBox);
    fields->addRow(QStringLiteral("Latitude :"),
                   coordinateRow(this, names::LatitudeEdit, names::LatitudeHemisphereBox,
                                 {QStringLiteral("N"), QStringLiteral("S")}, m_latitudeEdit, m_latitudeSide));
    fields->addRow(QStringLiteral("Longitude :"),
                   coordinateRow(this, names::LongitudeEdit, names::LongitudeHemisphereBox,
                                 {QStringLiteral("E"), QStringLiteral("W")}, m_longitudeEdit, m_longitudeSide));
    m_heightBox = new QSpinBox(this);
    m_heightBox->setObjectName(names::HeightBox);
    m_heightBox->setRange(-500, 9000);
    m_heightBox->setSuffix(QStringLiteral(" m"));
    fields->addRow(QStringLiteral("Altitude :"), m_heightBox);
    m_marginBox = new QSpinBox(this);
    m_marginBox->setObjectName(names::MarginBox);
    m_marginBox->setRange(0, 120);
    // The box counts minutes and the constant seconds; recompute() multiplies by 60 to go back.
    m_marginBox->setValue(DefaultEclipseMarginSeconds / 60);
    m_marginBox->setSuffix(QStringLiteral(" min"));
    m_marginBox->setToolTip(QStringLiteral("Mesures avant le 1er contact et après le dernier"));
    fields->addRow(QStringLiteral("Marge :"), m_marginBox);
    return fields;
}

QGroupBox* EclipseDialog::buildCircumstances()
{
    auto* results = new QGroupBox(QStringLiteral("En ce lieu (temps universel)"), this);
    auto* rows = new QFormLayout(results);
    m_kindLabel = valueLabel(results, names::EclipseKindLabel);
    rows->addRow(QStringLiteral("Éclipse :"), m_kindLabel);
    for (int k = 0; k < 5; ++k) {
        m_contactLabels[k] = valueLabel(results, ContactNames[k]);
        rows->addRow(QString::fromUtf8(ContactCaptions[k]) + QStringLiteral(" :"), m_contactLabels[k]);
    }
    m_magnitudeLabel = valueLabel(results, names::EclipseMagnitudeLabel);
    rows->addRow(QStringLiteral("Magnitude :"), m_magnitudeLabel);
    m_obscurationLabel = valueLabel(results, names::EclipseObscurationLabel);
    rows->addRow(QStringLiteral("Obscuration :"), m_obscurationLabel);
    m_durationLabel = valueLabel(results, names::EclipseDurationLabel);
    rows->addRow(QStringLiteral("Durée de la phase centrale :"), m_durationLabel);
    return results;
}

QGroupBox* EclipseDialog::buildWindowBox()
{
    auto* window = new QGroupBox(QStringLiteral("Fenêtre de mesure"), this);
    auto* lines = new QVBoxLayout(window);
    m_windowLabel = valueLabel(window, names::EclipseWindowLabel);
    m_cutLabel = valueLabel(window, names::EclipseCutLabel);
    m_cutLabel->setWordWrap(true);
    m_cutLabel->setStyleSheet(QStringLiteral("color: #800000"));
    // What the horizon does to the contacts, over the choice it leads to.
    m_horizonLabel = valueLabel(window, names::EclipseHorizonLabel);
    m_horizonLabel->setWordWrap(true);
    m_horizonLabel->setStyleSheet(QStringLiteral("color: #800000"));
    lines->addWidget(m_horizonLabel);
    m_endAtSunsetBox = new QCheckBox(QStringLiteral("Finir la fenêtre au coucher du Soleil"), window);
    m_endAtSunsetBox->setObjectName(names::EndAtSunsetBox);
    m_endAtSunsetBox->setToolTip(
        QStringLiteral("Le Soleil se couche quand son centre passe 0,833° sous l'horizon (réfraction et "
                       "demi-diamètre)"));
    // Stays disabled until recompute() finds a sunset during the eclipse.
    m_endAtSunsetBox->setEnabled(false);
    lines->addWidget(m_endAtSunsetBox);
    lines->addWidget(m_windowLabel);
    lines->addWidget(m_cutLabel);
    return window;
}

QDialogButtonBox* EclipseDialog::buildButtons()
{
    auto* buttons = new QDialogButtonBox(this);
    // The button box's own accepted signal is not connected, so a click closes the dialog only
    // through apply(), once the plan has been found good.
    m_applyButton = buttons->addButton(QStringLiteral("Appliquer"), QDialogButtonBox::AcceptRole);
    m_applyButton->setObjectName(names::ApplyButton);
    QPushButton* close = buttons->addButton(QStringLiteral("Fermer"), QDialogButtonBox::RejectRole);
    close->setObjectName(names::CloseButton);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return buttons;
}

// Selects the first eclipse in the list's order that falls today or later, or the last one when
// all are past. This is the next eclipse as long as knownEclipses() runs from the oldest to the
// latest.
void EclipseDialog::fillEclipses(const QDate& today)
{
    int next = -1;
    for (const BesselianElements& e : knownEclipses()) {
        // The date goes along as the item's data; recompute() finds the eclipse again by it, not
        // by the text or the position.
        m_eclipseBox->addItem(QStringLiteral("%1, %2").arg(instrumentDayText(e.date), eclipseTypeText(e.type)), e.date);
        if (next < 0 && e.date >= today)
            next = m_eclipseBox->count() - 1;
    }
    // With no eclipse at all, count() - 1 is -1, which leaves nothing selected, and recompute()
    // then finds no eclipse.
    m_eclipseBox->setCurrentIndex(next >= 0 ? next : m_eclipseBox->count() - 1);
}

void EclipseDialog::restorePlace()
{
    QSettings settings;
    settings.beginGroup(SettingsGroup);
    const double latitude = settings.value(LatitudeKey).toDouble();
    const double longitude = settings.value(LongitudeKey).toDouble();
    // A settings file edited by hand may hold "nan": no place is then restored.
    if (settings.contains(LatitudeKey) && settings.contains(LongitudeKey) && std::isfinite(latitude)
        && std::isfinite(longitude)) {
        // The stored angle is signed, but it is shown without its sign, the box giving the side:
        // -33.5 becomes 33.5000 and S. A minus left in the edit would take precedence over the box
        // in angleOf().
        m_latitudeEdit->setText(QString::number(std::abs(latitude), 'f', 4));
        m_latitudeSide->setCurrentIndex(latitude < 0 ? 1 : 0);
        m_longitudeEdit->setText(QString::number(std::abs(longitude), 'f', 4));
        m_longitudeSide->setCurrentIndex(longitude < 0 ? 1 : 0);
    }
    // Height and margin are restored even when there is no place. The spin boxes keep to their
    // range: a stored margin of 200 becomes 120.
    m_heightBox->setValue(settings.value(HeightKey, 0).toInt());
    m_marginBox->setValue(settings.value(MarginKey, DefaultEclipseMarginSeconds / 60).toInt());
}

void EclipseDialog::savePlace() const
{
    // When either angle cannot be read nothing is written, not even the height and margin, and the
    // earlier settings stay.
    const std::optional<ObserverPlace> p = place();
    if (!p)
        return;
    QSettings settings;
    settings.beginGroup(SettingsGroup);
    // Stored with its sign, the side included, whether it was typed or taken from the box;
    // restorePlace() relies on that to set the box.
    settings.setValue(LatitudeKey, p->latitude);
    settings.setValue(LongitudeKey, p->longitude);
    settings.setValue(HeightKey, m_heightBox->value());
    settings.setValue(MarginKey, m_marginBox->value());
}

// The time remaining goes into the plan, so the window is worked out again at once, and the apply
// button may change with it.
void EclipseDialog::setRemainingSeconds(std::optional<qint32> seconds)
{
    m_remaining = seconds;
    recompute();
}

// North and east are positive, however the side was given. Both angles are needed; the height
// comes from a spin box and so has a value in any case.
std::optional<ObserverPlace> EclipseDialog::place() const
{
    const std::optional<double> latitude = angleOf(m_latitudeEdit, m_latitudeSide, 'N', 'S', 90);
    const std::optional<double> longitude = angleOf(m_longitudeEdit, m_longitudeSide, 'E', 'W', 180);
    if (!latitude || !longitude)
        return std::nullopt;
    return ObserverPlace{*latitude, *longitude, double(m_heightBox->value())};
}

void EclipseDialog::showNothing(const QString& why)
{
    // The plan is replaced and not just hidden, so a window worked out from earlier input does not
    // stay behind for apply().
    m_plan = EclipseWindowPlan{};
    m_plan.problem = why;
    m_kindLabel->setText(why);
    for (QLabel* label : m_contactLabels)
        label->setText(QStringLiteral("—"));
    for (QLabel* label : {m_magnitudeLabel, m_obscurationLabel, m_durationLabel, m_windowLabel})
        label->setText(QStringLiteral("—"));
    m_horizonLabel->clear();
    m_endAtSunsetBox->setEnabled(false);
    m_cutLabel->clear();
    m_applyButton->setEnabled(false);
}

// Goes from the inputs to the labels in one pass and leaves early, through showNothing(), when
// there is no eclipse, no readable place or no shadow there.
void EclipseDialog::recompute()
{
    const std::optional<BesselianElements> eclipse = eclipseOn(m_eclipseBox->currentData().toDate());
    if (!eclipse)
        return showNothing(QStringLiteral("Aucune éclipse choisie."));
    const std::optional<ObserverPlace> where = place();
    if (!where)
        return showNothing(QStringLiteral("Indiquez la latitude (0 à 90°) et la longitude (0 à 180°) du lieu."));

    const LocalCircumstances local = computeLocalCircumstances(*eclipse, *where);
    const HorizonAtEclipse horizon = horizonAtEclipse(*eclipse, *where, local);
    // The choice is offered only when the Sun sets during the eclipse.
    m_endAtSunsetBox->setEnabled(horizon.sunset.has_value());
    // The box can stay ticked while disabled, for instance after a change to a place without a
    // sunset during the eclipse; horizon.sunset is then empty and sets no end.
    const std::optional<QDateTime> endBy = m_endAtSunsetBox->isChecked() ? horizon.sunset : std::optional<QDateTime>();
    // The margin is passed in seconds: 15 minutes become 900.
    m_plan = planEclipseWindow(local, m_marginBox->value() * 60, m_remaining, endBy);
    m_horizonLabel->setText(horizonText(horizon, eclipse->date));
    // Tested after the plan and the horizon text are set, because showNothing() replaces the plan,
    // clears that text and disables the sunset choice again.
    if (!local.happens())
        return showNothing(QStringLiteral("L'ombre de la Lune n'atteint pas ce lieu."));
    m_kindLabel->setText(QStringLiteral("%1%2").arg(
        localEclipseKindText(local.kind),
        local.visible ? QString() : QStringLiteral(", le Soleil sous l'horizon pendant toute l'éclipse")));
    // A contact that does not take place is empty, as the second and third are in a partial
    // eclipse, and its label shows a dash.
    const std::optional<ContactInstant> contacts[5] = {local.first, local.second, local.greatest, local.third,
                                                       local.last};
    for (int k = 0; k < 5; ++k) {
        m_contactLabels[k]->setText(contacts[k] ? QStringLiteral("%1, Soleil à %2")
                                                      .arg(contactTimeText(*contacts[k], eclipse->date),
                                                           sunAltitudeText(contacts[k]->sunAltitude))
                                                : QStringLiteral("—"));
    }
    m_magnitudeLabel->setText(QString::number(local.magnitude, 'f', 3));
    // The obscuration is a fraction, shown as a percentage: 0.873 gives 87.3 %.
    m_obscurationLabel->setText(QStringLiteral("%1 %").arg(local.obscuration * 100, 0, 'f', 1));
    // Rounded to whole seconds before it is split: 119.6 s becomes 120 and reads 2 min 00 s, where
    // rounding after the split would give 1 min 60 s. A duration that rounds to 0 shows a dash.
    const int central = int(std::lround(local.centralDuration));
    m_durationLabel->setText(
        central > 0 ? QStringLiteral("%1 min %2 s").arg(central / 60).arg(central % 60, 2, 10, QLatin1Char('0'))
                    : QStringLiteral("—"));
    if (m_plan.ok()) {
        m_windowLabel->setText(QStringLiteral("Jour %1, début %2 TU, durée %3 (fin %4 TU)")
                                   .arg(m_plan.texts.day, m_plan.texts.start, m_plan.texts.duration,
                                        durationText(m_plan.startSeconds + m_plan.durationSeconds, false)));
        QStringList notes{m_plan.sunsetText, m_plan.cutText};
        // Empty notes are taken out first, so that joining them leaves no stray space when only
        // one has something to say.
        notes.removeAll(QString());
        m_cutLabel->setText(notes.join(QLatin1Char(' ')));
    } else {
        m_windowLabel->setText(QStringLiteral("—"));
        // A plan that fails leaves the eclipse's circumstances on display and gives its reason
        // here, unlike showNothing(), which blanks them.
        m_cutLabel->setText(m_plan.problem);
    }
    m_applyButton->setEnabled(m_plan.ok());
}

void EclipseDialog::apply()
{
    // The plan is checked here as well as through the button's state, so a call made by another
    // way sends nothing either.
    if (!m_plan.ok())
        return;
    // Saved before the signal goes out, so a slot called directly by it already finds this place
    // in the settings. The dialog closes after that.
    savePlace();
    emit windowApplied(m_plan.day, m_plan.startSeconds, m_plan.durationSeconds);
    accept();
}

}  // namespace kavorn
