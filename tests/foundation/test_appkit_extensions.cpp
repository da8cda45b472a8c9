/*
 * Runs a QtTest class that declares no test functions.
 */
#include <QtTest>
class T : public QObject { Q_OBJECT };
QTEST_MAIN(T)
#include "test_appkit_extensions.moc"
