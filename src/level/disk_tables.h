// The level's two disk-backed tables, of its vertices and of its BSP nodes.
#pragma once

#include "level/disk_array.h"
#include "level/level_records.h"

namespace torvek {

// Built before the program's own start-up code runs, each with 1000 records, a window of 1000
// and growth steps of 15; at the end node is destroyed first, then vertex. errMsg, the fatal
// report of both, comes with disk_array.h.
extern DskArray<vertexs> vertex;
extern DskArray<nodes> node;

}  // namespace torvek
