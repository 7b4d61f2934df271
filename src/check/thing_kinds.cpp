/*
 * Answers what the engines know about a thing type: its radius, how it blocks, and whether only
 * the second game has it. The rows sit in one constant array ordered by type, and thing_kind finds
 * a row by binary search and hands out a pointer into that array. Nothing is built at start-up and
 * nothing changes afterwards, so a returned pointer stays valid for the whole run. The search
 * relies on the order of the rows: a new row must go in at its sorted place.
 */
#include "check/thing_kinds.h"

#include <algorithm>
#include <array>

namespace torvek::check {
namespace {

// One-letter names for the Body values, kept inside this file so that the rows below stay short.
// Each row reads type, radius, body, doom2only.
constexpr Body P = Body::kPlayer, M = Body::kMonster, S = Body::kSolid, W = Body::kPassable, X = Body::kMarker;

// Sorted by type. Radii as the engines' object tables give them.
constexpr ThingKind kKinds[] = {
    {1, 16, P, false},    {2, 16, P, false},    {3, 16, P, false},    {4, 16, P, false},    {5, 20, W, false},
    {6, 20, W, false},    {7, 128, M, false},   {8, 20, W, false},    {9, 20, M, false},    {10, 20, W, false},
    {11, 20, X, false},   {12, 20, W, false},   {13, 20, W, false},   {14, 20, X, false},   {15, 20, W, false},
    {16, 40, M, false},   {17, 20, W, false},   {18, 20, W, false},   {19, 20, W, false},   {20, 20, W, false},
    {21, 20, W, false},   {22, 20, W, false},   {23, 20, W, false},   {24, 20, W, false},   {25, 16, S, false},
    {26, 16, S, false},   {27, 16, S, false},   {28, 16, S, false},   {29, 16, S, false},   {30, 16, S, false},
    {31, 16, S, false},   {32, 16, S, false},   {33, 16, S, false},   {34, 20, W, false},   {35, 16, S, false},
    {36, 16, S, false},   {37, 16, S, false},   {38, 20, W, false},   {39, 20, W, false},   {40, 20, W, false},
    {41, 16, S, false},   {42, 16, S, false},   {43, 16, S, false},   {44, 16, S, false},   {45, 16, S, false},
    {46, 16, S, false},   {47, 16, S, false},   {48, 16, S, false},   {49, 16, S, false},   {50, 16, S, false},
    {51, 16, S, false},   {52, 16, S, false},   {53, 16, S, false},   {54, 32, S, false},   {55, 16, S, false},
    {56, 16, S, false},   {57, 16, S, false},   {58, 30, M, false},   {59, 20, W, false},   {60, 20, W, false},
    {61, 20, W, false},   {62, 20, W, false},   {63, 20, W, false},   {64, 20, M, true},    {65, 20, M, true},
    {66, 20, M, true},    {67, 48, M, true},    {68, 64, M, true},    {69, 24, M, true},    {70, 16, S, true},
    {71, 31, M, true},    {72, 16, M, true},    {73, 16, S, true},    {74, 16, S, true},    {75, 16, W, true},
    {76, 16, W, true},    {77, 16, W, true},    {78, 16, W, true},    {79, 20, W, true},    {80, 20, W, true},
    {81, 20, W, true},    {82, 20, W, true},    {83, 20, W, true},    {84, 20, M, true},    {85, 16, S, true},
    {86, 16, S, true},    {87, 20, X, true},    {88, 16, S, true},    {89, 20, X, true},    {2001, 20, W, false},
    {2002, 20, W, false}, {2003, 20, W, false}, {2004, 20, W, false}, {2005, 20, W, false}, {2006, 20, W, false},
    {2007, 20, W, false}, {2008, 20, W, false}, {2010, 20, W, false}, {2011, 20, W, false}, {2012, 20, W, false},
    {2013, 20, W, false}, {2014, 20, W, false}, {2015, 20, W, false}, {2018, 20, W, false}, {2019, 20, W, false},
    {2022, 20, W, false}, {2023, 20, W, false}, {2024, 20, W, false}, {2025, 20, W, false}, {2026, 20, W, false},
    {2028, 16, S, false}, {2035, 10, S, false}, {2045, 20, W, false}, {2046, 20, W, false}, {2047, 20, W, false},
    {2048, 20, W, false}, {2049, 20, W, false}, {3001, 20, M, false}, {3002, 30, M, false}, {3003, 24, M, false},
    {3004, 20, M, false}, {3005, 31, M, false}, {3006, 16, M, false},
};

}  // namespace

const ThingKind* thing_kind(std::int32_t type) {
    // Finds the first row whose type is not below the one asked for. The comparison is made in 32
    // bits, so a number too large for the table's 16-bit field is not cut down to a type that
    // exists.
    const auto* found = std::lower_bound(std::begin(kKinds), std::end(kKinds), type,
                                         [](const ThingKind& k, std::int32_t t) { return k.type < t; });
    // The row found may belong to a higher type: 2009 lands on the row of 2010 and gives null.
    // Past 3006 there is no row at all, so the end has to be tested before the row is read.
    return found != std::end(kKinds) && found->type == type ? found : nullptr;
}

}  // namespace torvek::check
