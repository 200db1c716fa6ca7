// The shared-script registry: entries shared by their uses, and the table's growth and shrinking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/SharedScripts.h"

namespace {

TEST(SharedScriptRegistryTest, UsersOfOneButtonShareAnEntryThatLivesUntilTheLastUseGoes) {
  ASSERT_EQ(sharedScriptEntryCount(), 0u);
  SharedScriptUse* first = findSharedScriptEntry(nullptr, 1002, "Library");
  SharedScriptUse* second = findSharedScriptEntry(nullptr, 1002, "library");  // names match in any case
  SharedScriptUse* other = findSharedScriptEntry(nullptr, 1002, "Other");
  ASSERT_TRUE(first && second && other);
  EXPECT_EQ(first->getEntry(), second->getEntry());
  EXPECT_NE(first->getEntry(), other->getEntry());
  EXPECT_EQ(sharedScriptEntryCount(), 2u);
  EXPECT_EQ(first->getEntry()->firstUse(), second);  // new uses go to the head

  first->destroyChain();
  EXPECT_EQ(sharedScriptEntryCount(), 2u);
  EXPECT_EQ(second->getEntry()->firstUse(), second);
  second->destroyChain();
  EXPECT_EQ(sharedScriptEntryCount(), 1u);
  // The key is free again: a new use makes a new entry.
  SharedScriptUse* again = findSharedScriptEntry(nullptr, 1002, "Library");
  EXPECT_EQ(sharedScriptEntryCount(), 2u);
  again->destroyChain();
  other->destroyChain();
  EXPECT_EQ(sharedScriptEntryCount(), 0u);
}

TEST(SharedScriptRegistryTest, TheTableDoublesPastItsSizeAndHalvesWhenSparseButNotBelowTheMinimum) {
  ASSERT_EQ(sharedScriptEntryCount(), 0u);
  std::vector<SharedScriptUse*> uses;
  // Ids with high bytes at 0x80 and above hash those bytes as negative values; every key stays
  // findable across the moves between buckets.
  auto idOf = [](uint32_t i) { return i * 0x01010101u + 0x80u; };
  for (uint32_t i = 0; i < 1024; ++i) uses.push_back(findSharedScriptEntry(nullptr, idOf(i), "s"));
  EXPECT_EQ(sharedScriptBucketCount(), 1024u);
  uses.push_back(findSharedScriptEntry(nullptr, idOf(1024), "s"));
  EXPECT_EQ(sharedScriptEntryCount(), 1025u);
  EXPECT_EQ(sharedScriptBucketCount(), 2048u);
  for (uint32_t i = 0; i <= 1024; i += 97) {
    SharedScriptUse* found = findSharedScriptEntry(nullptr, idOf(i), "s");
    EXPECT_EQ(found->getEntry(), uses[i]->getEntry()) << i;
    found->destroyChain();
  }
  EXPECT_EQ(sharedScriptEntryCount(), 1025u);

  // 640 entries are 5/16 of 2,048 buckets: one fewer halves the table.
  while (sharedScriptEntryCount() > 640) {
    uses.back()->destroyChain();
    uses.pop_back();
  }
  EXPECT_EQ(sharedScriptBucketCount(), 2048u);
  uses.back()->destroyChain();
  uses.pop_back();
  EXPECT_EQ(sharedScriptBucketCount(), 1024u);
  for (uint32_t i = 0; i < uses.size(); i += 61) {
    SharedScriptUse* found = findSharedScriptEntry(nullptr, idOf(i), "s");
    EXPECT_EQ(found->getEntry(), uses[i]->getEntry()) << i;
    found->destroyChain();
  }
  while (!uses.empty()) {
    uses.back()->destroyChain();
    uses.pop_back();
  }
  EXPECT_EQ(sharedScriptEntryCount(), 0u);
  EXPECT_EQ(sharedScriptBucketCount(), 1024u);
}

}  // namespace
