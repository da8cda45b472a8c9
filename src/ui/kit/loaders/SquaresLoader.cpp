/*
 * Animates a row of squares through a chain of scheduled steps: each step shows one square and
 * schedules the next. The running flag and the handle of the latest task are shared by start, step
 * and stop, which is how the chain is ended or replaced.
 */
#include "ui/kit/loaders/SquaresLoader.h"

#include "ui/kit/style/NSColor.h"
#include "ui/kit/views/NSViewLayerBacked.h"

#include <QHBoxLayout>

#include <cmath>

namespace {
constexpr int kSquareCount = 5;
constexpr int kSquareSide = 8;
constexpr int kSquareSpacing = 4;
} // namespace

SquaresLoader::SquaresLoader(QWidget *parent, Scheduler &scheduler) : XibView(parent), m_scheduler(scheduler)
{
    auto *row = new QHBoxLayout(view());
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSquareSpacing);
    for (int i = 0; i < kSquareCount; ++i) {
        auto *square = new NSViewLayerBacked(view());
        square->setObjectName(QStringLiteral("square%1").arg(i));
        square->setFixedSize(kSquareSide, kSquareSide);
        square->setBgColor(NSColor::accentBlue());
        square->setCornerRadius(2);
        row->addWidget(square);
        m_views.append(square);
    }
    row->addStretch();
    resetSquares();
}

SquaresLoader::~SquaresLoader()
{
    // The pending step captures this, so it is cancelled before the members go away.
    if (m_animationTask)
        m_animationTask->invalidate();
}

void SquaresLoader::setAnimationDuration(double seconds)
{
    if (std::isfinite(seconds) && seconds >= 0)
        m_animationDuration = seconds;
}

void SquaresLoader::startAnimating()
{
    if (m_animationTask)
        m_animationTask->invalidate();
    m_isAnimating = true;
    m_animationTask = m_scheduler.scheduleAfter(
        std::chrono::milliseconds(0), [this] { runStep(0); }, this);
}

void SquaresLoader::runStep(int index)
{
    // A step that still arrives after a stop ends the chain here.
    if (!m_isAnimating)
        return;
    // Index 5 comes one step after the last square: the row falls back to square0 and the count
    // restarts at 0.
    if (index >= m_views.size()) {
        resetSquares();
        index = 0;
    }
    m_views.at(index)->setVisible(true);
    // Read afresh at each step, so a new duration applies from the next one scheduled; 0.3 seconds
    // gives 300 ms.
    const auto sleep = std::chrono::milliseconds(std::llround(m_animationDuration * 1000));
    m_animationTask = m_scheduler.scheduleAfter(
        sleep, [this, index] { runStep(index + 1); }, this);
}

void SquaresLoader::stopAnimating()
{
    m_isAnimating = false;
    if (m_animationTask)
        m_animationTask->invalidate();
    resetSquares();
}

void SquaresLoader::resetSquares()
{
    for (int i = 1; i < m_views.size(); ++i)
        m_views.at(i)->setVisible(false);
}
