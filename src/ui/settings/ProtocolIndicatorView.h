#pragma once

#include "ui/kit/views/XibView.h"
#include "ui/settings/ProtocolIndicatorViewState.h"

#include <QPointer>

#include <optional>

class QLabel;
class TooltipHoverButton;

// The badge of a settings row: "Selected" with its tick, or a button with an image and a title
// whose tooltip says why the row cannot be changed. Texts are read when configured.
class ProtocolIndicatorView : public XibView
{
    Q_OBJECT

public:
    explicit ProtocolIndicatorView(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    void configure(ProtocolIndicatorViewState state);
    std::optional<ProtocolIndicatorViewState> indicatorType() const { return m_indicatorType; }

    QWidget *selectedStackView() const { return m_selectedStackView; }
    QLabel *selectedTitleField() const { return m_selectedTitleField; }
    TooltipHoverButton *indicatorButton() const { return m_indicatorButton; }

    QSize sizeHint() const override;

private:
    QWidget *m_selectedStackView = nullptr;
    QLabel *m_selectedIconView = nullptr;
    QLabel *m_selectedTitleField = nullptr;
    TooltipHoverButton *m_indicatorButton = nullptr;
    std::optional<ProtocolIndicatorViewState> m_indicatorType;
};
