// The table of HyperCard icon ids and their built-in counterparts.
#include "import/HyperCardIconTable.h"

namespace {

// Sorted by HyperCard id. Built-in ids follow 330, the icon for ids missing here.
constexpr HyperCardIconPair kPairs[] = {
    {1000, 331},  {3000, 332},  {3001, 333},  {3071, 334},  {6134, 335},  {6560, 336},  {7024, 337},
    {7142, 338},  {11316, 339}, {12659, 340}, {16735, 341}, {17214, 342}, {18223, 343}, {18607, 344},
    {21573, 345}, {21711, 346}, {24081, 347}, {24694, 348}, {24753, 349}, {25309, 350}, {28023, 351},
    {28226, 352}, {28810, 353}, {28811, 354}, {28867, 355}, {29589, 356}, {30504, 357}, {31885, 358},
};

}  // namespace

std::span<const HyperCardIconPair> hyperCardIconPairs() { return kPairs; }
