/*
 * Stacks one onboarding page in a column: animation, title, description. The three widgets come
 * from the base class, which gets their look through a style value, and this class only places
 * them.
 */
#include "ui/quickaccess/onboarding/QAUIOnBoardingItemViewController.h"

#include "ui/kit/loaders/ZQAnimationView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kQuickItemSideMargin = 24;
// Lines reserved for the description, each counted as the font's height plus 4: with a font 16
// high that makes 4 * (16 + 4) = 80.
constexpr int kDescriptionLines = 4;

OnBoardingItemControllerBase::Style quickItemPageStyle()
{
    return {QSize(216, 180), 18, 13, QColor(Qt::white)};
}

} // namespace

QAUIOnBoardingItemViewController::QAUIOnBoardingItemViewController(const ViewContext &context,
                                                                   QWidget *parent)
    : OnBoardingItemControllerBase(quickItemPageStyle(), context, parent)
{
    setObjectName(QStringLiteral("QAUIOnBoardingItemViewController"));
    // Room for the longest description, so nothing below moves from page to page.
    descriptionTextField()->setMinimumHeight(kDescriptionLines *
                                             (QFontMetrics(descriptionTextField()->font()).height() + 4));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kQuickItemSideMargin, 12, kQuickItemSideMargin, 0);
    layout->setSpacing(0);
    layout->addWidget(animationView(), 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(titleTextField());
    layout->addSpacing(8);
    layout->addWidget(descriptionTextField());
    // The stretch takes the height left over, so the column stays at the top.
    layout->addStretch(1);
}

QAUIOnBoardingItemViewController::~QAUIOnBoardingItemViewController() = default;
