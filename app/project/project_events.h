#pragma once
// The events the project sends to its listeners besides those it relays from the log file model
// and the ranges; the records live with the log context so views below the application follow them.
#include "log_contextevents.h"
