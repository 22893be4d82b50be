#pragma once
// The control and what a host uses with it: its numbers, text and variants,
// its runtime errors, its events, and the platform interfaces that a
// platform fills in for it.
#include "base/runtime_error.h"
#include "control/tavrix.h"
#include "control/tavrix_events.h"
#include "platform/platform.h"
