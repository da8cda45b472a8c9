#pragma once

#include <QObject>
#include <QPointer>

// A delegate reference that does not keep the delegate alive. When the delegate is
// a QObject, its destruction is noticed and get() answers nullptr from then on.
template <typename T> class WeakDelegate
{
public:
    void set(T *delegate)
    {
        m_raw = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_tracked = !m_object.isNull();
    }
    T *get() const
    {
        if (m_tracked && m_object.isNull())
            return nullptr;
        return m_raw;
    }

private:
    T *m_raw = nullptr;
    QPointer<QObject> m_object;
    bool m_tracked = false;
};
