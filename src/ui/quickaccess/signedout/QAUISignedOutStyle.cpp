/*
 * Builds the labels and sign-in buttons of the signed-out views and measures how tall their
 * content must be. Buttons get their look and key handling from makeSignInButton and their words
 * later from setButtonTitle, so a language change can set the title again. fittingHeight drops
 * cached sizes before it asks the layout, which lets callers measure right after changing texts or
 * visibility.
 */
#include "ui/quickaccess/signedout/QAUISignedOutStyle.h"

#include "ui/kit/buttons/HoverableBgButton.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>

namespace {

// Return and Enter press a focused button, as Space does; keyboard focus shows as the hover colour.
class ReturnPresses : public QObject
{
public:
    using QObject::QObject;

protected:
    // Installed on each button by makeSignInButton. Focus events are only observed and still reach
    // the button, while a handled key press stops here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            // Focus gained by a mouse click doesn't highlight the button, but focus by Tab does.
            // Losing focus turns the highlight off.
            if (auto *button = qobject_cast<HoverableBgButton *>(watched))
                button->setHighlight(event->type() == QEvent::FocusIn &&
                                     static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason);
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // A disabled button isn't clicked, and its key press takes the normal path.
                if (auto *button = qobject_cast<QAbstractButton *>(watched); button && button->isEnabled()) {
                    button->click();
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace qauisignedout {

QColor titleColor()
{
    return Qt::white;
}

QColor descriptionColor()
{
    return NSColor::secondaryGray();
}

QColor bannerBackground()
{
    return NSColor::fromHex(QStringLiteral("#2A2133"));
}

QColor bannerBorder()
{
    return NSColor::fromHex(QStringLiteral("#F24E4E66"));
}

HoverableBgButton *makeSignInButton(const QString &objectName, QWidget *parent)
{
    auto *button = new HoverableBgButton(parent);
    button->setObjectName(objectName);
    button->setFont(FontConstants::interMedium(13));
    button->setFixedHeight(signInButtonHeight);
    button->setCornerRadius(6);
    button->setDefaultColor(NSColor::accentBlue());
    button->setHoverColor(NSColor::fromHex(QStringLiteral("#4A86D4")));
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    // The button is the filter's parent, so the filter is deleted with it.
    button->installEventFilter(new ReturnPresses(button));
    // The blue background from the start, the lighter one under the pointer.
    button->setHighlight(true);
    button->setHighlight(false);
    return button;
}

void setButtonTitle(HoverableBgButton *button, const QString &title)
{
    // A null button is accepted and ignored.
    if (!button)
        return;
    button->setTitle(title, Qt::white);
    button->applyTitleStyle(Qt::white, Qt::AlignHCenter, button->font());
    button->setAccessibleName(title);
}

int fittingHeight(QWidget *content, int width)
{
    QLayout *layout = content ? content->layout() : nullptr;
    if (!layout)
        return 0;
    // findChildren lists parents before their children, which is why the loop runs backwards.
    const QList<QWidget *> children = content->findChildren<QWidget *>();
    // Innermost first, so each parent layout hears of its children's new sizes.
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->updateGeometry();
    layout->invalidate();
    // Wrapping labels make the height depend on the width. A layout without such content answers
    // with its plain size hint, and the width is not used.
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                       : layout->totalSizeHint().height();
}

QLabel *makeTextLabel(const QString &objectName, int size, bool medium, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(medium ? FontConstants::interMedium(size) : FontConstants::interRegular(size));
    QPalette palette = label->palette();
    // QLabel draws plain text in the WindowText colour by default.
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace qauisignedout
