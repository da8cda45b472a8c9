#pragma once

#include <QAccessibleWidget>

class NSSwitchCustom;

// What a screen reader sees of a switch: a check box with its checked state, its name, and a
// toggle action that flips it as a click does.
class SwitchAccessible : public QAccessibleWidget
{
public:
    explicit SwitchAccessible(NSSwitchCustom *control);

    // Makes Qt's accessibility use this interface for every switch (once per process).
    static void installFactory();

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    NSSwitchCustom *control() const;
};
