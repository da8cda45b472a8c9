/*
 * Builds a framed error panel with a title, a description and up to three buttons. configure()
 * sets the texts and picks the buttons, but leaves showing the panel to its owner. Clicks and
 * height changes go out as signals, and the panel does not hide itself.
 */
#include "controllers/auth/AuthErrorView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

AuthErrorView::AuthErrorView(QWidget *parent)
    : QFrame(parent)
    , m_title(new QLabel(this))
    , m_description(new QLabel(this))
    , m_closeButton(new QPushButton(QStringLiteral("✕"), this))
    , m_tryAgainButton(new QPushButton(this))
    , m_settingsButton(new QPushButton(QStringLiteral("Open System Settings"), this))
{
    setObjectName(QStringLiteral("errorView"));
    m_title->setObjectName(QStringLiteral("errorTitle"));
    m_description->setObjectName(QStringLiteral("errorDescription"));
    m_closeButton->setObjectName(QStringLiteral("errorCloseButton"));
    m_tryAgainButton->setObjectName(QStringLiteral("errorTryAgainButton"));
    m_settingsButton->setObjectName(QStringLiteral("errorOpenSystemSettingsButton"));
    m_title->setWordWrap(true);
    m_description->setWordWrap(true);
    // Keeps markup in a message from being read as HTML, and keeps its line breaks.
    m_title->setTextFormat(Qt::PlainText);
    m_description->setTextFormat(Qt::PlainText);
    m_settingsButton->setFlat(true);

    auto *header = new QHBoxLayout;
    header->addWidget(m_title, 1);
    header->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_description);
    layout->addWidget(m_tryAgainButton);
    layout->addWidget(m_settingsButton);

    connect(m_closeButton, &QPushButton::clicked, this, &AuthErrorView::cancelTap);
    connect(m_tryAgainButton, &QPushButton::clicked, this, &AuthErrorView::tryAgainTap);
    connect(m_settingsButton, &QPushButton::clicked, this, &AuthErrorView::openSystemSettingsTap);
    // Hides the two optional buttons from the start; as children they would otherwise appear
    // together with the panel.
    configure(Type::error, QString(), QString());
}

void AuthErrorView::configure(Type type, const QString &title, const QString &description,
                              const std::optional<QString> &buttonTitle)
{
    m_type = type;
    m_title->setText(title);
    m_description->setText(description);
    m_tryAgainButton->setText(buttonTitle.value_or(QString()));
    // Tests for presence, not content: an empty string still shows the button, without a caption.
    m_tryAgainButton->setVisible(buttonTitle.has_value());
    // A caller that supplies a button title gets the try-again button in place of this one.
    m_settingsButton->setVisible(type == Type::appManagementBlocked && !buttonTitle);
}

QString AuthErrorView::title() const
{
    return m_title->text();
}

QString AuthErrorView::description() const
{
    return m_description->text();
}

void AuthErrorView::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // A change of width alone is not reported: 300x80 to 400x80 emits nothing, 300x80 to 300x120
    // emits 120.
    if (event->size().height() != event->oldSize().height())
        Q_EMIT sizeChanged(this, event->size().height());
}
