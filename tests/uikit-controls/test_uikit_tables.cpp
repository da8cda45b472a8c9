/*
 * Runs a Qt Test class that declares no test functions.
 */
#include <QtTest>
class TestPlaceholder : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(TestPlaceholder)
#include "test_uikit_tables.moc"
