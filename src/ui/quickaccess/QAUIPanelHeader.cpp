/*
 * Builds the header as a row with the product name on the left, taking the free width, and the
 * given button at the right edge. The header is returned without a parent, so the caller has to
 * place or delete it; the layout makes the button a child of the header, which then deletes it.
 */
#include "ui/quickaccess/QAUIPanelHeader.h"

#include "shared/GlobalConstants.h"
#include "ui/kit/assets/NSImage.h"
#include "ui/kit/buttons/NSButtonWithHandCursor.h"
#include "ui/kit/style/FontConstants.h"

#include <QHBoxLayout>
#include <QLabel>

QWidget *makeQAUIPanelHeader(NSButtonWithHandCursor *maximizeButton)
{
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("header"));
    header->setFixedHeight(40);
    auto *layout = new QHBoxLayout(header);
    // The top and bottom margins leave 40 - 8 - 4 = 28, exactly the button's height.
    layout->setContentsMargins(20, 8, 12, 4);
    layout->setSpacing(8);
    auto *title = new QLabel(GlobalConstants::appProductName());
    title->setObjectName(QStringLiteral("titleField"));
    title->setFont(FontConstants::interMedium(14));
    title->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(title, 1);
    maximizeButton->setObjectName(QStringLiteral("maximizeButton"));
    maximizeButton->setAccessibleName(QStringLiteral("Open the main window"));
    maximizeButton->setToolTip(QStringLiteral("Open the main window"));
    maximizeButton->setImage(NSImage::imageNamed(QStringLiteral("menuIconButton")));
    maximizeButton->setFixedSize(28, 28);
    layout->addWidget(maximizeButton);
    return header;
}
