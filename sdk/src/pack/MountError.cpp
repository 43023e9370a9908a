/*
 * Prints the path of the unusable archive or folder for the diagnostic dump.
 */
#include "pack/MountError.h"

namespace sdk::pack {

void mount_error::Dump(std::ostream& os) const { os << "\tFILE_PATH: " << path_ << std::endl; }

}  // namespace sdk::pack
