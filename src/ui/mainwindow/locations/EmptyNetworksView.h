#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace linguaset {
class Localizer;
}

// Why the locations list is not shown.
enum class EmptyNetworksViewState { noAccess, notFound, forcedUpdateAvailable };

// The panel shown instead of the locations list: an image, a title and, for some states, a
// subtitle naming the product.
class EmptyNetworksView : public QWidget
{
    Q_OBJECT

public:
    explicit EmptyNetworksView(linguaset::Localizer &localizer, QWidget *parent = nullptr);

    static QColor subtitleColor(); // "#6F9CD9"

    void configure(const QString &title, const std::optional<QString> &subtitle);
    void configure(EmptyNetworksViewState state);
    std::optional<EmptyNetworksViewState> state() const { return m_state; }

    QLabel *titleField() const { return m_titleField; }
    QLabel *subtitleField() const { return m_subtitleField; }

private:
    linguaset::Localizer &m_localizer;
    QLabel *m_imageView = nullptr;
    QLabel *m_titleField = nullptr;
    QLabel *m_subtitleField = nullptr;
    std::optional<EmptyNetworksViewState> m_state;
};
