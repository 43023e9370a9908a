// All of the system's own error classes.
#pragma once

#include "debug/DirectxError.h"
#include "debug/ErrorBase.h"
#include "debug/SystemError.h"
#include "debug/WindowsError.h"
