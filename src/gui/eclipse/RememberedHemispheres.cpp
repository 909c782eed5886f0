/*
 * Keeps two hemisphere flags in QSettings and puts the question to the user only when they are not
 * both there. An answer is written before it is returned, so later calls find it without a prompt.
 */
#include "gui/eclipse/RememberedHemispheres.h"

#include "gui/Prompts.h"

#include <QSettings>

namespace kavorn {

const QString RememberedHemispheres::NorthKey = QStringLiteral("visualisation/hemisphereNord");
const QString RememberedHemispheres::EastKey = QStringLiteral("visualisation/hemisphereEst");

std::optional<Hemispheres> RememberedHemispheres::read()
{
    const QSettings settings;
    // Both keys are required: with one alone, the other would read as false and pass for a real
    // choice.
    if (settings.contains(NorthKey) && settings.contains(EastKey))
        return Hemispheres{settings.value(NorthKey).toBool(), settings.value(EastKey).toBool()};
    return std::nullopt;
}

void RememberedHemispheres::write(Hemispheres hemispheres)
{
    QSettings settings;
    settings.setValue(NorthKey, hemispheres.north);
    settings.setValue(EastKey, hemispheres.east);
}

std::optional<Hemispheres> RememberedHemispheres::readOrAsk(Prompts& prompts)
{
    if (const std::optional<Hemispheres> remembered = read())
        return remembered;
    const std::optional<Hemispheres> answer = prompts.chooseHemispheres(
        QStringLiteral("Les lignes « Latitude » et « Longitude » des séquences ne disent pas l'hémisphère. "
                       "Dans quels hémisphères les mesures ont-elles été faites ?"),
        Hemispheres{});
    // A prompt left without an answer writes nothing, so the next call asks again.
    if (answer)
        write(*answer);
    return answer;
}

}  // namespace kavorn
