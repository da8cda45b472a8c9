// The locations tab's small views: the empty-state panel, the filter types, buttons and bar, the
// top bar, the second search bar and the search field's placeholder.

#include "platform/localization/Localizer.h"
#include "shared/GlobalConstants.h"
#include "shared/LocalizationKey.h"
#include "ui/kit/views/NSSearchViewLayerBacked.h"
#include "ui/mainwindow/locations/EmptyNetworksView.h"
#include "ui/mainwindow/locations/LocationFilterView.h"
#include "ui/mainwindow/locations/LocationTopView.h"
#include "ui/mainwindow/locations/NetworkSearchBarView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using Filter = LocationFilterType;
using OptFilter = std::optional<LocationFilterType>;
// QTest data columns are typed through the meta-type system, so addColumn and QFETCH need this
// type declared. The macro specialises a template of Qt's and has to stand at global scope, ahead
// of the anonymous namespace.
Q_DECLARE_METATYPE(OptFilter)

namespace {

// Keeps one entry per call, in order, so comparing the list checks the number of reports as well
// as their values.
struct FilterSpy : LocationFilterViewDelegate
{
    QList<Filter> chosen;
    void didSelectFilter(Filter filter) override { chosen << filter; }
};

struct TopSpy : LocationTopViewDelegate
{
    QStringList taps;
    void didTapSettings() override { taps << u"settings"_qs; }
    void didTapGoBack() override { taps << u"back"_qs; }
};

struct SearchSpy : LocationSeachBarViewDelegate
{
    QStringList texts;
    void searchTextDidChange(const QString &text) override { texts << text; }
};

} // namespace

class TestLocationsViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyViewStates()
    {
        linguaset::Localizer text;
        EmptyNetworksView view(text);
        view.configure(EmptyNetworksViewState::notFound);
        QCOMPARE(view.titleField()->text(), text.text(LocalizationKey::emptyNetworksNotFoundTitle));
        // isHidden() and not !isVisible(): the view is never shown, so none of its children count
        // as visible, while isHidden() tells whether this label itself was hidden.
        QVERIFY(view.subtitleField()->isHidden());
        // The same view goes from notFound through both states, so the subtitle hidden above has
        // to come back.
        for (auto state : {EmptyNetworksViewState::noAccess, EmptyNetworksViewState::forcedUpdateAvailable}) {
            view.configure(state);
            QVERIFY(!view.subtitleField()->isHidden());
            QVERIFY(view.subtitleField()->text().contains(GlobalConstants::appProductName()));
            // A "%1" left in the text would mean the product name was never filled into the
            // translation.
            QVERIFY(!view.subtitleField()->text().contains(u"%1"_qs));
        }
        QCOMPARE(view.subtitleField()->palette().color(QPalette::WindowText), QColor(u"#6F9CD9"_qs));
    }

    void filterRawValues_data()
    {
        // An empty optional in the filter column means the text names no filter. The match is
        // exact: "Public" gives publicLocations, "public" gives nothing.
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptFilter>("filter");
        QTest::newRow("favorites") << u"Favorites"_qs << OptFilter(Filter::favorites);
        QTest::newRow("public") << u"Public"_qs << OptFilter(Filter::publicLocations);
        QTest::newRow("private") << u"Private"_qs << OptFilter(Filter::privateLocations);
        QTest::newRow("other case") << u"public"_qs << OptFilter();
        QTest::newRow("button title is no raw value") << u"Favorite"_qs << OptFilter();
        QTest::newRow("empty") << QString() << OptFilter();
    }
    void filterRawValues()
    {
        QFETCH(QString, text);
        QFETCH(OptFilter, filter);
        QCOMPARE(LocationFilterTypes::fromRawValue(text), filter);
        // Only texts that name a filter have a way back: "Private" becomes privateLocations and
        // then "Private" again.
        if (filter)
            QCOMPARE(LocationFilterTypes::rawValue(*filter), text);
    }

    void filterBarShowsByPositionAndReports()
    {
        LocationFilterView bar;
        FilterSpy spy;
        bar.setDelegate(&spy);
        // Buttons are filled in list order, whatever their accessors are called: publicLocations
        // comes first and lands on privateFilterButton(), privateLocations on
        // publicFilterButton(). The third button has no filter left and is hidden.
        bar.setup({Filter::publicLocations, Filter::privateLocations}, Filter::privateLocations);
        FilterButton *first = bar.privateFilterButton();
        FilterButton *second = bar.publicFilterButton();
        QCOMPARE(first->filterButton()->text(), u"Public"_qs);
        QCOMPARE(second->filterButton()->text(), u"Private"_qs);
        QVERIFY(first->bottomView()->isHidden());
        QCOMPARE(first->titleColor(), QColor(u"#dde6f2"_qs));
        QVERIFY(!second->bottomView()->isHidden());
        QCOMPARE(second->titleColor(), QColor(u"#6af4f8"_qs));
        QCOMPARE(second->bottomView()->palette().color(QPalette::Window), QColor(u"#6af4f8"_qs));
        QVERIFY(bar.favoritesFilterButton()->isHidden());

        // The click alone moves the selection, with no new setup(): the underline goes from the
        // second button to the first.
        first->filterButton()->click();
        // Exactly one entry: the delegate was already set when setup() preselected a filter, and
        // that must not be reported as a choice.
        QCOMPARE(spy.chosen, QList<Filter>{Filter::publicLocations});
        QVERIFY(!first->bottomView()->isHidden());
        QVERIFY(second->bottomView()->isHidden());
    }

    void filterBarWithoutFiltersIsInert()
    {
        LocationFilterView bar;
        FilterSpy spy;
        bar.setDelegate(&spy);
        // A selected filter is passed although the list is empty; availableFilters() still has to
        // stay unset and the buttons silent.
        bar.setup({}, Filter::favorites);
        QVERIFY(!bar.availableFilters());
        for (FilterButton *b :
             {bar.privateFilterButton(), bar.publicFilterButton(), bar.favoritesFilterButton()})
            b->filterButton()->click();
        QVERIFY(spy.chosen.isEmpty());
        // More filters than buttons: the first three only.
        bar.setup({Filter::favorites, Filter::publicLocations, Filter::privateLocations, Filter::favorites},
                  Filter::favorites);
        // Four filters went in and the fourth, a second favorites, is the one left out.
        QCOMPARE(bar.availableFilters()->size(), 3);
    }

    void topBarTapsAndLanguage()
    {
        linguaset::Localizer text;
        LocationTopView bar(text);
        TopSpy spy;
        // Clicked before there is a delegate: the tap must be dropped, not kept for later, so the
        // list below starts with "settings" and holds a single "back".
        bar.goBackButton()->click();
        bar.setDelegate(&spy);
        bar.settingsButton()->click();
        bar.goBackButton()->click();
        QCOMPARE(spy.taps, (QStringList{u"settings"_qs, u"back"_qs}));
        QCOMPARE(bar.settingsButton()->text(), text.text(LocalizationKey::settingsTitle));
        QVERIFY(bar.goBackButton()->styleSheet().contains(u"#f6faff"_qs));
        // A language change reaches the existing buttons and also rewrites the back button's style
        // sheet, which holds #f6faff before it and #ffffff after. Expected texts come from the
        // same Localizer, so no translation is spelled out here.
        text.setLanguage(u"de"_qs);
        QCOMPARE(bar.goBackButton()->text(), text.text(LocalizationKey::topbarGoBack));
        QVERIFY(bar.goBackButton()->styleSheet().contains(u"#ffffff"_qs));
    }

    void searchFieldPlaceholderFollowsLanguage()
    {
        linguaset::Localizer text;
        NetworkSearchBarView bar(text);
        QCOMPARE(bar.searchField()->placeholderText(), text.text(LocalizationKey::locationSearchPlaceholder));
        text.setLanguage(u"fr"_qs);
        // The same field follows the change; the bar is not built again.
        QCOMPARE(bar.searchField()->placeholderText(), text.text(LocalizationKey::locationSearchPlaceholder));
    }

    void secondSearchBarKeepsFocusOnClear()
    {
        linguaset::Localizer text;
        LocationSeachBarView bar(text);
        SearchSpy spy;
        bar.setDelegate(&spy);
        // Keyboard focus is only given inside an active window, so the bar is shown and activated
        // first, and the focus is waited for because activation comes through the event loop.
        bar.show();
        bar.activateWindow();
        bar.searchField()->setFocus();
        QTRY_VERIFY(bar.searchField()->hasFocus());
        QVERIFY(bar.searchBgView()->onFocus());
        bar.searchField()->setText(u" x\n"_qs);
        bar.crossButton()->click();
        // The typed text is reported trimmed, " x\n" as "x", and the clear as one empty text. A
        // null QString equals an empty one here, so either would pass.
        QCOMPARE(spy.texts, (QStringList{u"x"_qs, QString()}));
        // Lets a focus change posted by the click take effect before the focus is checked;
        // otherwise a late loss would go unseen.
        QCoreApplication::processEvents();
        QVERIFY(bar.searchField()->hasFocus());
        QCOMPARE(bar.searchBgView()->borderColor(), QColor(u"#56678f"_qs));
    }
};

// Widgets need the QApplication this macro creates. The moc file is included below it because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestLocationsViews)
#include "test_locations_views.moc"
