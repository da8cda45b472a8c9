#pragma once

#include "states/entity/AuthentificationEntityState.h"

// Read access to the sign-in screens' state.
class AuthentificationEntity
{
public:
    virtual ~AuthentificationEntity() = default;

    virtual AuthentificationEntityState authentificationEntityState() const = 0;
};
