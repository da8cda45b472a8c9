#pragma once

// The menu protocols live with the router so that the quick-access window can answer them too.
#include "ui/router/MenuControllerProtocol.h"
