/*
 * A function-local instance, created on the first call and shared by every caller.
 */
#include "data/ServiceLinks.h"

cServiceLinks& cServiceLinks::Instance() {
  static cServiceLinks links;
  return links;
}
