/*
 * Program entry point; the exit code is whatever RunKestra returns.
 */
#include "core/Entry.h"

int main() { return RunKestra(); }
