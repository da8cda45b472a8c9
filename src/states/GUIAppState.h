#pragma once

#include "states/AuthState.h"

// The application's state record; equal when the auth states are equal.
struct GUIAppState
{
    AuthState auth;

    GUIAppState() = default;
    explicit GUIAppState(const AuthState &authState) : auth(authState) {}

    friend bool operator==(const GUIAppState &, const GUIAppState &) = default;
};
