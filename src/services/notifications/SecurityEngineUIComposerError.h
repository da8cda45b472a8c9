#pragma once

#include <QString>

#include <optional>
#include <utility>

// Why a security-engine UI event was not shown.
class SecurityEngineUIComposerError
{
public:
    enum class Case {
        parsingUIEventSchema,     // payload: the decoder's error
        parsingUIEventDataObject, // payload: the decoder's error
        dataEncoding,
        undefinedUIModel,
        failedToShowUI,
    };

    explicit SecurityEngineUIComposerError(Case kind, QString decoderError = {})
        : m_case(kind), m_decoderError(std::move(decoderError))
    {
    }

    static SecurityEngineUIComposerError parsingUIEventSchema(QString decoderError)
    {
        return SecurityEngineUIComposerError(Case::parsingUIEventSchema, std::move(decoderError));
    }
    static SecurityEngineUIComposerError parsingUIEventDataObject(QString decoderError)
    {
        return SecurityEngineUIComposerError(Case::parsingUIEventDataObject, std::move(decoderError));
    }

    Case kind() const { return m_case; }
    const QString &decoderError() const { return m_decoderError; }
    QString description() const;

    friend bool operator==(const SecurityEngineUIComposerError &,
                           const SecurityEngineUIComposerError &) = default;

private:
    Case m_case;
    QString m_decoderError;
};

// A value or the error that prevented it.
template <typename T> class SecurityEngineUIResult
{
public:
    SecurityEngineUIResult(T value) : m_value(std::move(value)) {}
    SecurityEngineUIResult(SecurityEngineUIComposerError error) : m_error(std::move(error)) {}

    bool hasValue() const { return m_value.has_value(); }
    // Asked only after hasValue() (value) or !hasValue() (error); the other throws.
    const T &value() const { return m_value.value(); }
    const SecurityEngineUIComposerError &error() const { return m_error.value(); }

private:
    std::optional<T> m_value;
    std::optional<SecurityEngineUIComposerError> m_error;
};
