#pragma once
// Runs a Qt Test class whole, or one share of its test functions. A long
// program of end-to-end tests is registered with ctest as several tests,
// each with KAVORN_TEST_SHARE=K/N: the Kth of N shares runs the functions
// K, K+N, K+2N... in declaration order, so every function runs in exactly
// one share and ctest keeps both cores busy until the suite ends. Functions
// named on the command line run as asked, whatever the share.

#include <QCoreApplication>
#include <QMetaMethod>
#include <QMetaObject>
#include <QStringList>
#include <QTest>

#include <cstdio>

namespace kavorn::test {

// The test functions of a Qt Test class, in declaration order.
inline QStringList testFunctions(const QMetaObject& meta)
{
    static const QStringList special{"initTestCase", "cleanupTestCase", "init", "cleanup"};
    QStringList names;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod m = meta.method(i);
        const QString name = QString::fromLatin1(m.name());
        if (m.methodType() == QMetaMethod::Slot && m.access() == QMetaMethod::Private && m.parameterCount() == 0
            && !special.contains(name) && !name.endsWith(QLatin1String("_data")))
            names << name;
    }
    return names;
}

// "K/N" with 1 <= K <= N: the functions of that share; an empty list when
// the text is not a share.
inline QStringList shareOf(const QStringList& functions, const QString& share)
{
    const QStringList parts = share.split(QLatin1Char('/'));
    bool kOk = false;
    bool nOk = false;
    const int k = parts.value(0).toInt(&kOk);
    const int n = parts.value(1).toInt(&nOk);
    if (parts.size() != 2 || !kOk || !nOk || n < 1 || k < 1 || k > n)
        return {};
    QStringList chosen;
    for (int i = k - 1; i < functions.size(); i += n)
        chosen << functions.at(i);
    return chosen;
}

inline int runShare(QObject* testObject, int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString share = qEnvironmentVariable("KAVORN_TEST_SHARE");
    const bool functionsNamed = arguments.size() > 1 && !arguments.at(1).startsWith(QLatin1Char('-'));
    if (!share.isEmpty() && !functionsNamed) {
        const QStringList chosen = shareOf(testFunctions(*testObject->metaObject()), share);
        if (chosen.isEmpty()) {
            std::fprintf(stderr, "KAVORN_TEST_SHARE=%s: expected K/N with 1 <= K <= N, and functions to run\n",
                         qPrintable(share));
            return 2;
        }
        arguments += chosen;
    }
    return QTest::qExec(testObject, arguments);
}

}  // namespace kavorn::test

// QTEST_GUILESS_MAIN, with shares.
#define KAVORN_TEST_GUILESS_MAIN_IN_SHARES(TestObject)  \
    int main(int argc, char** argv)                     \
    {                                                   \
        QCoreApplication app(argc, argv);               \
        TestObject tc;                                  \
        QTEST_SET_MAIN_SOURCE_PATH                      \
        return kavorn::test::runShare(&tc, argc, argv); \
    }
