// Storage of the configuration and identity tables, zero at start.
#include "startup/configuration_tables.h"

namespace torvek {

objectiden identify[kIdentifyRows];
wallattidens wallattiden[kWallRows];
char specialiden[kSpecialRows][80];
configs config;

}  // namespace torvek
