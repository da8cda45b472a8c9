// On a machine where the Inter faces the application carries are installed unchanged (the files the
// build took them from), the built-in copies are not registered a second time: the font database
// would read every glyph of each copy at start. The kit's weights still draw Inter.

#include "InterWeights.h"
#include "ui/kit/style/FontConstants.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

class TestInstalledFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void installedFacesAreNotRegisteredAgain()
    {
        if (!QFontDatabase::families().contains(QStringLiteral("Inter")))
            QSKIP("the Inter faces are not installed on this machine");
        QCOMPARE(FontConstants::registerBundledFaces(), 4);
        // Application fonts get the ids 0, 1, ... in the order they are added: none was added.
        for (int id = 0; id < 4; ++id)
            QVERIFY2(QFontDatabase::applicationFontFamilies(id).isEmpty(), qPrintable(QString::number(id)));
    }

    void weightsDrawInter_data() { interweights::addRows(); }
    void weightsDrawInter() { interweights::check(); }
};

QTEST_MAIN(TestInstalledFonts)
#include "test_uikit_installed_fonts.moc"
