#pragma once
// The Linux platform, ready to hand to a control, with its console and its
// registry of classes.
#include "linux/component_registry.h"
#include "linux/console_ui.h"
#include "linux/linux_platform.h"
