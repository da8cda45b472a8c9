/*
 * Draws a fresh random UUID on each call and keeps no state.
 */
#include "platform/analytics/TransactionIDGenerator.h"

#include <QUuid>

QString TransactionIDGenerator::generate()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}
