/*
 * Shows a fixed-width notice with a message and one button, and remembers that the user has
 * acknowledged it. The constructor builds and styles the widgets, and viewDidLoad fills in the
 * localized texts. A mouse click and the Return or Enter key both arrive at gotItTap, which stores
 * the flag first and then looks up the parent chain for the controller presenting the notice, to
 * have it dismissed.
 */
#include "ui/onboarding/ConnectionEstablishedController.h"

#include "models/settings/SettingsUserDefaults.h"
#include "platform/localization/Localizer.h"
#include "shared/LocalizationKey.h"
#include "shared/UserDefaults.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kEstablishedWidth = 300;
constexpr int kEstablishedMargin = 20;
constexpr int kEstablishedButtonHeight = 36;
constexpr qreal kEstablishedCornerRadius = 8.0;

} // namespace

ConnectionEstablishedController::ConnectionEstablishedController(UserDefaults &store,
                                                                 const ViewContext &context, QWidget *parent)
    : NSViewControllerBase(context, parent), m_store(store)
{
    setObjectName(QStringLiteral("ConnectionEstablishedController"));
    // The background is painted from the palette's Window colour, which is set just below.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, NSColor::panelBackground());
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    // With the width fixed and the message wrapped, a longer translation makes the notice taller,
    // not wider.
    setFixedWidth(kEstablishedWidth);

    m_messageField = new QLabel(this);
    m_messageField->setObjectName(QStringLiteral("messageField"));
    m_messageField->setFont(FontConstants::interMedium(15));
    m_messageField->setAlignment(Qt::AlignHCenter);
    m_messageField->setWordWrap(true);
    m_gotItButton = new NSButtonWithHandCursor(this);
    m_gotItButton->setObjectName(QStringLiteral("gotItButton"));
    m_gotItButton->setFont(FontConstants::interMedium(14));
    m_gotItButton->setFixedHeight(kEstablishedButtonHeight);
    m_gotItButton->setLayerBackground(NSColor::accentBlue(), kEstablishedCornerRadius);
    m_gotItButton->setFocusPolicy(Qt::StrongFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kEstablishedMargin, kEstablishedMargin, kEstablishedMargin,
                               kEstablishedMargin);
    layout->setSpacing(16);
    layout->addWidget(m_messageField);
    layout->addWidget(m_gotItButton);

    connect(m_gotItButton, &QAbstractButton::clicked, this, &ConnectionEstablishedController::gotItTap);
}

ConnectionEstablishedController::~ConnectionEstablishedController() = default;

void ConnectionEstablishedController::viewDidLoad()
{
    NSViewControllerBase::viewDidLoad();
    m_messageField->setText(localizer().text(LocalizationKey::connectionEstablishedMsg));
    m_gotItButton->setText(localizer().text(LocalizationKey::okButton));
    // Read back from the button, so it has to follow setText.
    m_gotItButton->setAccessibleName(m_gotItButton->text());
    m_gotItButton->applyTitleStyle(Qt::white, Qt::AlignHCenter, m_gotItButton->font());
}

void ConnectionEstablishedController::gotItTap()
{
    // Written before the search for a presenter, so the choice is kept even when no ancestor is
    // presenting this notice.
    m_store.setBool(SettingsUserDefaults::showConnectionEstablished, false);
    // The controller presenting this one, when there is one.
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget()) {
        // Ancestors may be plain container widgets, for which the cast gives null, or controllers
        // presenting something else; the search goes on past both.
        auto *presenter = qobject_cast<NSViewControllerBase *>(parent);
        if (presenter && presenter->isPresenting(this)) {
            presenter->dismissViewController(this);
            // Stops at the first match: nothing of this object is used after the dismissal, and no
            // outer controller is asked as well.
            return;
        }
    }
}

void ConnectionEstablishedController::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Goes through click() so that the key takes the same path as the mouse, the clicked
        // signal included; a disabled button ignores it.
        m_gotItButton->click();
        // An accepted key press is not passed on to the parent widget.
        event->accept();
        return;
    }
    NSViewControllerBase::keyPressEvent(event);
}
