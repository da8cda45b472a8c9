#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
namespace linguaset {
class Localizer;
}

// Base of the reusable views whose content is built in C++. The base makes an empty
// content view that always fills its bounds; the most-derived class fills view().
// configureView() runs when the view awakes (first polish, before it is first shown)
// and after every paint, so overrides must be idempotent and cheap and must not call update().
// A view with texts is given its localizer by constructor; a subclass that is a
// linguaset::UILocalizableObserver is registered with it when it awakes and unregistered when it
// is destroyed (one made without a localizer follows no language change and says so in the log).
class XibView : public QWidget
{
    Q_OBJECT

public:
    // A view without texts.
    explicit XibView(QWidget *parent = nullptr);
    // A view with texts, in the localizer's language.
    explicit XibView(linguaset::Localizer &localizer, QWidget *parent = nullptr);
    ~XibView() override;

    // The localizer given; none for a view without texts.
    linguaset::Localizer *localizer() const { return m_localizer; }

    // The content view (nullptr only after setView(nullptr)).
    virtual QWidget *view() const;
    // Replaces the content; the new content fills the bounds and follows resizes.
    virtual void setView(QWidget *view);

    // The subclass's hook for applying its look; empty here.
    virtual void configureView();

    // The unqualified name of the most-derived class: the name its content goes by.
    QString interfaceName() const;

    bool isAwake() const { return m_awake; }

protected:
    // Runs once at the first polish (configureView() here); the localization
    // registration follows it.
    virtual void awakeFromNib();
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    linguaset::Localizer *m_localizer = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_view;
    bool m_awake = false;
};
