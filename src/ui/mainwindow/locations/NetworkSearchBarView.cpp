/*
 * Builds the search bar and reports the trimmed text to a single delegate. Typing arrives through
 * textChanged in searchFieldChanged; clearing goes through crossButtonTap, which silences that
 * signal and reports the empty text itself, so a clear is reported once. The magnifier and the
 * cross take turns depending on whether the field holds text. LocationSeachBarView is the same bar
 * with another frame, and it keeps the focus after a clear.
 */
#include "ui/mainwindow/locations/NetworkSearchBarView.h"

#include "ui/kit/assets/NSImage.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/views/NSSearchViewLayerBacked.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

constexpr QSize searchIconSize{16, 16};

// An icon drawn at the screen's pixel ratio; as a button, the hover image while under the pointer.
class SearchIcon : public QAbstractButton
{
public:
    SearchIcon(NSImage image, NSImage hoverImage, QWidget *parent)
        : QAbstractButton(parent), m_image(std::move(image)), m_hoverImage(std::move(hoverImage))
    {
        // The widget is 24 by 24 around a 16 by 16 image, which paintEvent draws from (4, 4), so
        // the clickable area is larger than the picture.
        setFixedSize(searchIconSize + QSize(8, 8));
        setCursor(Qt::PointingHandCursor);
        // Clicking the cross must not take the focus from the field; crossButtonTap decides about
        // that itself.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Without a hover image, as for the magnifier, the normal one is used under the pointer
        // too.
        const NSImage &image = underMouse() && !m_hoverImage.isNull() ? m_hoverImage : m_image;
        image.draw(&painter, QRectF(QPointF(4, 4), QSizeF(searchIconSize)));
    }
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    NSImage m_image;
    NSImage m_hoverImage;
};

} // namespace

NetworkSearchBarView::NetworkSearchBarView(linguaset::Localizer &localizer, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("networkSearchBarView"));
    m_searchBgView = new NSSearchViewLayerBacked(this);
    m_searchBgView->setObjectName(QStringLiteral("searchBgView"));
    m_searchBgView->setHoverColor(searchBgMainColor());
    m_searchBgView->setDefaultColor(searchBgMainColor());
    m_searchBgView->setBorderColor(searchBgMainColor());
    m_searchBgView->setBorderWidth(1);
    m_searchBgView->setCornerRadius(6);
    m_searchBgView->setFixedHeight(36);

    auto *lupe =
        new SearchIcon(NSImage::imageNamed(QStringLiteral("networksLupeImage")), NSImage(), m_searchBgView);
    // Replaces the pointing hand set by SearchIcon's constructor: the magnifier is decoration and
    // not a button.
    lupe->setCursor(Qt::IBeamCursor);
    lupe->setEnabled(false);
    lupe->setAccessibleName(QStringLiteral("search"));
    m_lupeImageView = lupe;
    m_searchField = new LocationSearchField(localizer, m_searchBgView);
    m_searchField->setLocationSearchDelegate(this);
    auto *cross =
        new SearchIcon(NSImage::imageNamed(QStringLiteral("networksCrossImage")),
                       NSImage::imageNamed(QStringLiteral("networksCrossImageHover")), m_searchBgView);
    cross->setObjectName(QStringLiteral("crossButton"));
    cross->setAccessibleName(QStringLiteral("clear search"));
    m_crossButton = cross;

    auto *row = new QHBoxLayout(m_searchBgView);
    row->setContentsMargins(8, 0, 6, 0);
    row->setSpacing(4);
    row->addWidget(m_lupeImageView);
    // The field takes all spare width, including the room of whichever icon is hidden.
    row->addWidget(m_searchField, 1);
    row->addWidget(m_crossButton);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_searchBgView);

    connect(m_searchField, &QLineEdit::textChanged, this, &NetworkSearchBarView::searchFieldChanged);
    connect(m_crossButton, &QAbstractButton::clicked, this, &NetworkSearchBarView::crossButtonTap);
    showIcons(false);
}

// The child widgets are deleted later, by QWidget's destructor, when this class's part of the
// object is already gone. The field's link back to it must be cut here.
NetworkSearchBarView::~NetworkSearchBarView()
{
    // The field may lose the focus while the widgets go: nobody is told any more.
    m_searchField->setLocationSearchDelegate(nullptr);
    m_delegate = nullptr;
}

QColor NetworkSearchBarView::searchBgMainColor()
{
    return NSColor::fromHex(QStringLiteral("#6F9CD9"));
}

void NetworkSearchBarView::showIcons(bool hasText)
{
    m_lupeImageView->setVisible(!hasText);
    m_crossButton->setVisible(hasText);
}

void NetworkSearchBarView::searchFieldChanged()
{
    const QString text = m_searchField->text();
    // Blanks switch the icons as text does, but report an empty search.
    showIcons(!text.isEmpty());
    // Typing " par " reports "par", while the field keeps the blanks as typed.
    if (m_delegate)
        m_delegate->searchTextDidChange(text.trimmed());
}

void NetworkSearchBarView::crossButtonTap()
{
    // Without the blocker, clear() would run searchFieldChanged and the delegate would hear of it
    // twice. It lasts to the end of the method, which is why the icons are switched by hand below.
    const QSignalBlocker quiet(m_searchField);
    m_searchField->clear();
    m_searchField->setupPlaceholder();
    // The field gives up the focus once this event is over.
    if (m_clearDropsFocus) {
        QPointer<LocationSearchField> field(m_searchField);
        // With this as context the call is dropped if the bar is gone by then; the QPointer covers
        // the field.
        QTimer::singleShot(0, this, [field] {
            if (field && field->hasFocus())
                field->clearFocus();
        });
    }
    if (m_delegate)
        m_delegate->searchTextDidChange(m_searchField->text());
    showIcons(false);
}

// Takes the same path as a tap on the cross, so the delegate is told of an empty search even when
// the field was already empty.
void NetworkSearchBarView::clearSearch()
{
    crossButtonTap();
}

void NetworkSearchBarView::searchFieldFocusChanged(bool focused)
{
    m_searchBgView->setOnFocus(focused);
}

// The base constructor has already set its own name and frame, so these calls replace its values.
LocationSeachBarView::LocationSeachBarView(linguaset::Localizer &localizer, QWidget *parent)
    : NetworkSearchBarView(localizer, parent)
{
    setObjectName(QStringLiteral("locationSeachBarView"));
    // The user can go on typing right after clearing.
    setClearDropsFocus(false);
    const QColor frame = NSColor::fromHex(QStringLiteral("#56678f"));
    searchBgView()->setHoverColor(frame);
    searchBgView()->setDefaultColor(frame);
    searchBgView()->setBorderColor(frame);
    searchBgView()->setBorderWidth(1);
    searchBgView()->setCornerRadius(3);
}
