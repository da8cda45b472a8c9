#pragma once

#include "platform/localization/Localizer.h"
#include "ui/kit/views/ModalPresentation.h"
#include "ui/kit/views/NSViewControllerBase.h"

#include <memory>

// Stands in for the popover layer's modal host: only its class name matters to the kit.
namespace fake {
class ModalViewController : public NSViewControllerBase
{
    Q_OBJECT

public:
    using NSViewControllerBase::NSViewControllerBase;
};
} // namespace fake

// A main window content controller that can present the fake modal.
class ModalFixture
{
public:
    ModalFixture() { MainContentController::set(&m_content); }
    ~ModalFixture() { MainContentController::set(nullptr); }

    void open() { m_content.presentViewController(&m_modal); }
    void close() { m_content.dismissViewController(&m_modal); }
    NSViewControllerBase &content() { return m_content; }

private:
    linguaset::Localizer m_localizer;
    NSViewControllerBase m_content{ViewContext{m_localizer}};
    fake::ModalViewController m_modal{ViewContext{m_localizer}, &m_content};
};
