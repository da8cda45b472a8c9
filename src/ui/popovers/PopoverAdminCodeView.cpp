/*
 * Adds a timed lockout to the shared code panel. setRemainingTimeBeforeNextAttmept parses the
 * waiting time and hands it to startCountdown, which shows the alert button in the quit button's
 * place and schedules itself again one second later until showReady swaps the buttons back.
 * m_quitTapAvailable carries the lock to the base class, whose quitTap asks isQuitTapAvailable
 * before it does anything. One scheduler handle holds the pending tick, so it is invalidated
 * before another takes its place.
 */
#include "ui/popovers/PopoverAdminCodeView.h"

#include "platform/localization/Localizer.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/FontConstants.h"
#include "ui/kit/style/NSColor.h"
#include "ui/kit/style/NSTextField.h"
#include "ui/popovers/PopoverStyle.h"

#include <QFontMetrics>
#include <QLineEdit>

using namespace std::chrono_literals;

namespace {

// A whole decimal number with an optional sign, within 64 bits.
std::optional<qint64> wholeSeconds(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const QString &s = *text;
    const int start = (s.front() == u'+' || s.front() == u'-') ? 1 : 0;
    if (start == s.size())
        return std::nullopt;
    // The digits are checked by hand because toLongLong also accepts surrounding whitespace. "+5"
    // gives 5, while "-", "12s" and " 5" give no value; a number too big for 64 bits passes this
    // loop and is turned down by ok below.
    for (int i = start; i < s.size(); ++i) {
        if (s.at(i) < u'0' || s.at(i) > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = s.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

PopoverAdminCodeView::PopoverAdminCodeView(linguaset::Localizer &localizer, Scheduler &scheduler,
                                           QWidget *parent)
    : PopoverCodeView(localizer, CODE_MAX_ALLOWS_LENGTH, QStringLiteral("popoverAdminCodeView"), parent),
      m_scheduler(scheduler)
{
    m_alertButton = popoverstyle::confirmButton(this, QStringLiteral("alertButton"));
    m_alertButton->setFont(FontConstants::interMedium(13));
    // The waiting message reads as a button but takes no clicks.
    m_alertButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_alertButton->setLayerBackground(NSColor::alertRed(), popoverstyle::buttonRadius);
    m_alertButton->setFocusPolicy(Qt::NoFocus);
    // It takes the room the quit button and the row's free space leave beside Cancel.
    m_alertButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_alertButton->hide();
    insertInQuitButtonPlace(m_alertButton);
    // An administrator's code is a secret: typed, not shown.
    enterCodeField()->setEchoMode(QLineEdit::Password);
    updateTexts();
    stopLoading();
}

PopoverAdminCodeView::~PopoverAdminCodeView()
{
    // The scheduled lambda holds a raw this, so it must not run once the panel is gone.
    if (m_updateAlertButtonWorkItem)
        m_updateAlertButtonWorkItem->invalidate();
}

void PopoverAdminCodeView::configure(const PopoverViewStateWrapper &state)
{
    if (state.kind == PopoverViewStateWrapper::Case::adminCode)
        configureFor(PopoverAdminCodeViewState(state.operation));
}

void PopoverAdminCodeView::configureFor(PopoverAdminCodeViewState state)
{
    const int operation = int(state);
    // A tick left from the previous operation would bring the alert button back over the freshly
    // configured panel.
    if (m_updateAlertButtonWorkItem)
        m_updateAlertButtonWorkItem->invalidate();
    // Text keys are a base plus the operation's number: logout is 1, so its title is 244 and its
    // description 252.
    resetFor(operation, m_localizer.text(243 + operation));
    NSTextField::setStyledText(confirmationDescriptionField(), m_localizer.text(251 + operation));
    quitButton()->show();
    m_alertButton->hide();
}

void PopoverAdminCodeView::setRemainingTimeBeforeNextAttmept(const std::optional<QString> &seconds)
{
    // The text is kept as received, even when it is not a number and therefore means no wait.
    m_remainingTime = seconds;
    if (const std::optional<qint64> n = wholeSeconds(seconds)) {
        startCountdown(*n);
        return;
    }
    if (m_updateAlertButtonWorkItem)
        m_updateAlertButtonWorkItem->invalidate();
    stopLoading();
    showReady();
}

// Each tick is a new call with one second less: 3 shows 3, 2 and 1, and the call with 0 opens the
// panel again through showReady. The busy state ends first, so the spinner does not outlive an
// attempt that led to a wait.
void PopoverAdminCodeView::startCountdown(qint64 seconds)
{
    stopLoading();
    if (seconds < 1) {
        showReady();
        return;
    }
    m_quitTapAvailable = false;
    if (m_updateAlertButtonWorkItem)
        m_updateAlertButtonWorkItem->invalidate();
    m_alertButton->setTitle(m_localizer.text(176, {QString::number(seconds)}), Qt::white);
    m_alertButton->setAccessibleName(m_alertButton->text());
    fitAlertTitle();
    // The swap is needed only on the first tick; later ones change just the text of the button
    // already showing.
    if (m_alertButton->isHidden()) {
        quitButton()->hide();
        m_alertButton->show();
    }
    m_updateAlertButtonWorkItem = m_scheduler.scheduleAfter(
        1s, [this, seconds] { startCountdown(seconds - 1); }, this);
}

void PopoverAdminCodeView::fitAlertTitle()
{
    // The row beside Cancel; a long message in a long language gets a smaller font, not a cut.
    const int room = popoverstyle::panelWidth - 2 * popoverstyle::margin -
                     qMax(cancelButton()->minimumWidth(), cancelButton()->sizeHint().width()) - 12;
    qreal size = 13;
    QFont font = FontConstants::interMedium(size);
    // The font shrinks in half steps from 13 to no less than 10, with 24 added to the text width
    // for the space around it. If even size 10 is too wide, the minimum width below is still
    // capped at the room available, so the message cannot push the row past the panel.
    while (size > 10 && QFontMetrics(font).horizontalAdvance(m_alertButton->text()) + 24 > room) {
        size -= 0.5;
        font = FontConstants::interMedium(size);
    }
    m_alertButton->setFont(font);
    m_alertButton->setMinimumWidth(
        qMin(room, QFontMetrics(font).horizontalAdvance(m_alertButton->text()) + 24));
}

void PopoverAdminCodeView::showReady()
{
    quitButton()->show();
    m_alertButton->hide();
    m_quitTapAvailable = true;
}

bool PopoverAdminCodeView::hasPendingTick() const
{
    return m_updateAlertButtonWorkItem && m_updateAlertButtonWorkItem->isValid();
}

void PopoverAdminCodeView::cancelTap()
{
    // The busy state stays; the host hides or reconfigures the panel.
    if (delegate())
        delegate()->cancelled(cancelButton());
}

void PopoverAdminCodeView::clearCodes()
{
    // Emptying the field also ends the ticking, so no later tick touches a cleared panel.
    PopoverCodeView::clearCodes();
    if (m_updateAlertButtonWorkItem)
        m_updateAlertButtonWorkItem->invalidate();
}

QString PopoverAdminCodeView::errorText() const
{
    return m_localizer.text(175);
}
