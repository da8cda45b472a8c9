/*
 * Holds the current pick's control in a global; each scope restores the previous value, so nested
 * picks unwind correctly.
 */
#include "ui/kit/extensions/PickOrigin.h"

namespace {

const QObject *g_pickOrigin = nullptr;

} // namespace

PickOrigin::PickOrigin(const QObject *control) : m_previous(g_pickOrigin)
{
    g_pickOrigin = control;
}

PickOrigin::~PickOrigin()
{
    g_pickOrigin = m_previous;
}

const QObject *PickOrigin::current()
{
    return g_pickOrigin;
}
