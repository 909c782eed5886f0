/*
 * Turns CSV text into a date-ordered list of eclipses, answers lookups by date and evaluates the
 * polynomials the elements are made of. The first use of the built-in table registers the
 * resource, reads the file and parses it line by line; later lookups walk the same cached list.
 * Parsing is all or nothing: one unreadable line empties the list and leaves a sentence naming the
 * trouble. Lookups therefore see either the whole table or an empty list, and they rely on the
 * sort done at the end of parsing.
 */
#include "core/eclipse/EclipseCatalogue.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>

#include <algorithm>

// Q_INIT_RESOURCE must be used outside any namespace; the table lives in a
// static library, whose resources are registered only when asked for.
static void registerEclipseResources()
{
    Q_INIT_RESOURCE(eclipses);
}

namespace kavorn {

namespace {

const QString TablePath = QStringLiteral(":/eclipses/besselian.csv");

// Columns every line must fill.
const char* const RequiredColumns[] = {"date", "type", "t0",  "dT",  "x0",  "x1",    "y0",   "y1",
                                       "d0",   "mu0",  "mu1", "l10", "l20", "tanf1", "tanf2"};

// Only the exact capital letter matches. A lower-case or longer code gives nullopt, which
// readElements() reports as a problem in the "type" column.
std::optional<EclipseType> typeFromLetter(const QByteArray& letter)
{
    if (letter == "T")
        return EclipseType::Total;
    if (letter == "A")
        return EclipseType::Annular;
    if (letter == "H")
        return EclipseType::Hybrid;
    if (letter == "P")
        return EclipseType::Partial;
    return std::nullopt;
}

// Gives access by column name to the cells of one line and remembers the first problem. It holds
// references to the titles and the cells, so both must outlive it; parseEclipseTable() makes a new
// one for each data line.
class LineReader {
public:
    LineReader(const QHash<QByteArray, int>& columns, const QList<QByteArray>& cells, int lineNumber)
        : m_columns(columns), m_cells(cells), m_lineNumber(lineNumber)
    {
    }

    // An unknown column, a line too short to reach it and a blank cell all come back as an empty
    // array, so callers need a single test for "nothing there".
    QByteArray text(const char* column) const
    {
        const int index = m_columns.value(column, -1);
        return index >= 0 && index < m_cells.size() ? m_cells.at(index).trimmed() : QByteArray();
    }

    // An empty cell reads as 0 (a term the polynomial does not have).
    double number(const char* column)
    {
        const QByteArray cell = text(column);
        if (cell.isEmpty())
            return 0;
        bool ok = false;
        const double value = cell.toDouble(&ok);
        // A bad number doesn't interrupt the reading: the problem is recorded and the line is
        // dropped later by parseEclipseTable().
        if (!ok)
            fail(column, cell);
        return value;
    }

    // Builds the column names from the stem: "l1" reads l10, l11, l12 and l13. Terms missing from
    // RequiredColumns may have no column at all and then stay 0.
    std::array<double, 4> polynomial(const char* stem)
    {
        std::array<double, 4> terms{};
        for (int k = 0; k < 4; ++k)
            terms[k] = number((QByteArray(stem) + QByteArray::number(k)).constData());
        return terms;
    }

    void fail(const char* column, const QByteArray& cell)
    {
        // The first problem wins; later ones on the same line would often be consequences of it.
        if (!m_problem.isEmpty())
            return;
        const QString where = QStringLiteral("Table des éclipses, ligne %1 : la colonne « %2 »")
                                  .arg(m_lineNumber)
                                  .arg(QString::fromLatin1(column));
        m_problem = cell.isEmpty() ? where + QStringLiteral(" est vide.")
                                   : where + QStringLiteral(" ne se lit pas (« %1 »).").arg(QString::fromUtf8(cell));
    }

    QString problem() const { return m_problem; }

private:
    const QHash<QByteArray, int>& m_columns;
    const QList<QByteArray>& m_cells;
    int m_lineNumber;
    QString m_problem;
};

// The line of titles gives each column's index. Returns a French sentence
// when a column is missing; empty otherwise.
QString readTitles(const QList<QByteArray>& cells, QHash<QByteArray, int>& columns)
{
    // When a title occurs twice, insert() replaces the earlier index, so the rightmost column is
    // the one read.
    for (int i = 0; i < cells.size(); ++i)
        columns.insert(cells.at(i).trimmed(), i);
    for (const char* column : RequiredColumns) {
        if (!columns.contains(column))
            return QStringLiteral("Table des éclipses : il manque la colonne « %1 ».").arg(QString::fromLatin1(column));
    }
    return QString();
}

// One eclipse's line; `read` keeps the first problem met.
BesselianElements readElements(LineReader& read)
{
    BesselianElements e;
    e.date = QDate::fromString(QString::fromLatin1(read.text("date")), Qt::ISODate);
    if (!e.date.isValid())
        read.fail("date", read.text("date"));
    const std::optional<EclipseType> type = typeFromLetter(read.text("type"));
    if (!type)
        read.fail("type", read.text("type"));
    // The fallback only fills the field: the problem recorded just above already condemns the
    // line.
    e.type = type.value_or(EclipseType::Partial);
    // number() takes an empty cell for 0, so without this pass a line lacking t0 or mu1 would be
    // accepted with a silent zero.
    for (const char* column : RequiredColumns) {
        if (read.text(column).isEmpty())
            read.fail(column, QByteArray());
    }
    e.t0 = read.number("t0");
    e.deltaT = read.number("dT");
    e.x = read.polynomial("x");
    e.y = read.polynomial("y");
    e.d = read.polynomial("d");
    e.mu = read.polynomial("mu");
    e.l1 = read.polynomial("l1");
    e.l2 = read.polynomial("l2");
    e.tanF1 = read.number("tanf1");
    e.tanF2 = read.number("tanf2");
    // Neither figure is a required column, so a 0 here can also mean that the table doesn't give
    // it.
    e.gamma = read.number("gamma");
    e.magnitude = read.number("magnitude");
    const QByteArray greatest = read.text("greatest_ut");
    // An absent time leaves greatestUt invalid without being a problem; a time that is present but
    // malformed is one.
    if (!greatest.isEmpty()) {
        e.greatestUt = QTime::fromString(QString::fromLatin1(greatest), QStringLiteral("HH:mm:ss"));
        if (!e.greatestUt.isValid())
            read.fail("greatest_ut", greatest);
    }
    e.source = QString::fromUtf8(read.text("source"));
    return e;
}

}  // namespace

// Horner's scheme, from the highest power down. With a = {1, 2, 3, 0} and t = 2: (0 * 2 + 3) * 2 =
// 6, plus 2 is 8, times 2 plus 1 gives 17.
double evaluate(const std::array<double, 4>& a, double t)
{
    return ((a[3] * t + a[2]) * t + a[1]) * t + a[0];
}

// The derivative of the same polynomial, also by Horner's scheme. For {1, 2, 3, 0} at t = 2 it is
// 6 * 2 + 2 = 14.
double rateOf(const std::array<double, 4>& a, double t)
{
    return (3 * a[3] * t + 2 * a[2]) * t + a[1];
}

EclipseTable parseEclipseTable(const QByteArray& text)
{
    EclipseTable table;
    QHash<QByteArray, int> columns;
    int lineNumber = 0;
    for (const QByteArray& rawLine : text.split('\n')) {
        // Counted before comments and blank lines are skipped, so the number in a problem matches
        // the line in the file.
        ++lineNumber;
        // Trimming also removes the carriage return of files with CRLF line ends.
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // There is no quoting: a comma always ends a cell, so free text such as the source can't
        // contain one.
        const QList<QByteArray> cells = line.split(',');
        // An empty map means the titles haven't been met yet. A split line has at least one cell,
        // so the map is filled from then on.
        if (columns.isEmpty()) {
            table.problem = readTitles(cells, columns);
            if (!table.problem.isEmpty())
                return table;
            continue;
        }
        LineReader read(columns, cells, lineNumber);
        const BesselianElements e = readElements(read);
        if (!read.problem().isEmpty()) {
            table.problem = read.problem();
            // Eclipses already read are dropped too, so a caller never works with part of a table.
            table.eclipses.clear();
            return table;
        }
        table.eclipses.append(e);
    }
    if (columns.isEmpty())
        table.problem = QStringLiteral("Table des éclipses : aucune ligne de titres.");
    // nextEclipse() needs ascending dates. Being stable, the sort keeps eclipses of equal date in
    // table order, and eclipseOn() returns the first of them.
    std::stable_sort(table.eclipses.begin(), table.eclipses.end(),
                     [](const BesselianElements& a, const BesselianElements& b) { return a.date < b.date; });
    return table;
}

const QList<BesselianElements>& knownEclipses()
{
    // A function-local static is initialised once, even with several threads calling, so the
    // returned reference stays valid while the program runs. A failure is kept as well: the list
    // then stays empty and the file isn't tried again.
    static const QList<BesselianElements> eclipses = [] {
        registerEclipseResources();
        QFile file(TablePath);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("kavorn: the eclipse table is missing from the resources");
            return QList<BesselianElements>();
        }
        const EclipseTable table = parseEclipseTable(file.readAll());
        if (!table.problem.isEmpty())
            qWarning("kavorn: %s", qUtf8Printable(table.problem));
        return table.eclipses;
    }();
    return eclipses;
}

std::optional<BesselianElements> eclipseOn(const QDate& date)
{
    for (const BesselianElements& e : knownEclipses()) {
        if (e.date == date)
            return e;
    }
    return std::nullopt;
}

std::optional<BesselianElements> nextEclipse(const QDate& date)
{
    // The list ascends by date, so the first match is the nearest; an eclipse on `date` itself
    // counts.
    for (const BesselianElements& e : knownEclipses()) {
        if (e.date >= date)
            return e;
    }
    return std::nullopt;
}

QString eclipseTypeText(EclipseType type)
{
    switch (type) {
        case EclipseType::Total:
            return QStringLiteral("totale");
        case EclipseType::Annular:
            return QStringLiteral("annulaire");
        case EclipseType::Hybrid:
            return QStringLiteral("hybride");
        case EclipseType::Partial:
            // Partial shares the final return, which also gives a text for a value outside the
            // enumeration.
            break;
    }
    return QStringLiteral("partielle");
}

}  // namespace kavorn
