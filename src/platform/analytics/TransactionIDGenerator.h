#pragma once

#include <QString>

// Identifiers that tie analytics records of one operation together.
class TransactionIDGenerator
{
public:
    // A new random identifier: a UUID in lower case without braces.
    static QString generate();
};
