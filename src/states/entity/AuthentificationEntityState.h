#pragma once

#include <QString>

#include <compare>

// What the sign-in screens show: a plain step or an error screen with an already localized title
// and message. Cases in declaration order, which is also their sort order.
class AuthentificationEntityState
{
public:
    enum class Case : int {
        unauthorised = 1,
        webAuthPassed = 2,
        sdpAuthDone = 3,
        dpcCheckStart = 4,
        dpcCheckFailed = 5, // title, message
        idleSignOut = 6,    // title, message
        dpcCheckPassed = 7,
        swgCheckFailed = 8, // title, message
        reconnectAfterTermination = 9,
    };

    // unauthorised
    AuthentificationEntityState() = default;

    static AuthentificationEntityState unauthorised()
    {
        return AuthentificationEntityState(Case::unauthorised);
    }
    static AuthentificationEntityState webAuthPassed()
    {
        return AuthentificationEntityState(Case::webAuthPassed);
    }
    static AuthentificationEntityState sdpAuthDone()
    {
        return AuthentificationEntityState(Case::sdpAuthDone);
    }
    static AuthentificationEntityState dpcCheckStart()
    {
        return AuthentificationEntityState(Case::dpcCheckStart);
    }
    static AuthentificationEntityState dpcCheckFailed(const QString &title, const QString &message);
    static AuthentificationEntityState idleSignOut(const QString &title, const QString &message);
    static AuthentificationEntityState dpcCheckPassed()
    {
        return AuthentificationEntityState(Case::dpcCheckPassed);
    }
    static AuthentificationEntityState swgCheckFailed(const QString &title, const QString &message);
    static AuthentificationEntityState reconnectAfterTermination()
    {
        return AuthentificationEntityState(Case::reconnectAfterTermination);
    }

    Case kind() const { return m_case; }
    bool hasTexts() const { return hasTexts(m_case); }
    static bool hasTexts(Case value);
    // Empty for the cases without texts.
    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }

    // "Unauthorised", ... ; error cases as "DPCCheckFailed title:<title> message:<message>" with
    // each text cut to its first 30 user-perceived characters.
    QString description() const;

    // Same case, and for the cases with texts canonically equivalent titles and messages.
    friend bool operator==(const AuthentificationEntityState &lhs, const AuthentificationEntityState &rhs);
    // By case; within a case with texts by title, then message (Unicode scalar values of the
    // canonically normalized texts).
    friend std::strong_ordering operator<=>(const AuthentificationEntityState &lhs,
                                            const AuthentificationEntityState &rhs);

private:
    explicit AuthentificationEntityState(Case value) : m_case(value) {}
    AuthentificationEntityState(Case value, const QString &title, const QString &message);

    Case m_case = Case::unauthorised;
    QString m_title;
    QString m_message;
};
