/*
 * Checks the links of an OwningList, and which elements it releases and in what order. Tests
 * allocate elements with new and hand them to a list, which deletes them on Remove or when it is
 * destroyed itself. Each Tracked element writes its name to a log from its destructor, and
 * Contents turns the list into names after walking it both ways, so a test compares what is left
 * with what was released. The logs must outlive the lists, since destroying a list still writes to
 * them.
 */
#include "support/owning_list.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

// An element that records its release in a shared log, and the list's count at that moment when
// it is given the list.
struct Tracked {
  // Whoever passes a list must pass counts too, because the destructor checks only list before it
  // uses both.
  Tracked(std::string name, std::vector<std::string>* log, const OwningList<Tracked>* list = nullptr,
          std::vector<std::int32_t>* counts = nullptr)
      : name(std::move(name)), log(log), list(list), counts(counts) {}
  ~Tracked() {
    log->push_back(name);
    // This may run inside the list's own destructor, where its members can still be read; that is
    // how the count during destruction is observed.
    if (list != nullptr) counts->push_back(list->count);
  }
  std::string name;
  std::vector<std::string>* log;
  const OwningList<Tracked>* list;
  std::vector<std::int32_t>* counts;
};

// The names from head to tail, after checking every link in both directions and the count.
std::vector<std::string> Contents(const OwningList<Tracked>& list) {
  std::vector<std::string> names;
  // One sign of emptiness demands all three, so a half-emptied list, such as one with a null head
  // and a count of 1, fails here and is not walked.
  if (list.head == nullptr || list.tail == nullptr || list.count == 0) {
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.tail, nullptr);
    EXPECT_EQ(list.count, 0);
    return names;
  }
  EXPECT_EQ(list.head->prev, nullptr);
  EXPECT_EQ(list.tail->next, nullptr);
  std::vector<const ListNode<Tracked>*> forward;
  for (const ListNode<Tracked>* node = list.head; node != nullptr; node = node->next) {
    if (node->next != nullptr) {
      EXPECT_EQ(node->next->prev, node);
    }
    forward.push_back(node);
    // A node may hold no element; it appears as "-" so that it still takes its place in the
    // result.
    names.push_back(node->data == nullptr ? "-" : node->data->name);
    // Stops the walk if a wrong link has closed the list into a ring.
    if (forward.size() > 1000) break;
  }
  EXPECT_EQ(forward.back(), list.tail);
  EXPECT_EQ(static_cast<std::int32_t>(forward.size()), list.count);
  std::size_t back = forward.size();
  // The way back must meet the same nodes in reverse. back counts those still to come, so three
  // nodes take it from 3 to 0; the guard keeps the index in bounds if the prev links run on too
  // long.
  for (const ListNode<Tracked>* node = list.tail; node != nullptr && back > 0; node = node->prev) {
    EXPECT_EQ(node, forward[--back]);
  }
  // Anything above 0 means that the prev links ended before they reached the head.
  EXPECT_EQ(back, 0u);
  return names;
}

using Names = std::vector<std::string>;

class OwningListTest : public ::testing::Test {
 protected:
  Tracked* Make(const char* name) { return new Tracked(name, &released); }
  // A fixture member outlives the lists, which are locals of the test bodies, so their last
  // releases still have a log to write to.
  std::vector<std::string> released;
};

TEST_F(OwningListTest, InsertsAtBothEnds) {
  OwningList<Tracked> list;
  EXPECT_EQ(Contents(list), Names{});
  list.PushBack(Make("A"));
  EXPECT_EQ(list.head, list.tail);
  EXPECT_EQ(Contents(list), Names{"A"});
  list.PushBack(Make("B"));
  list.PushBack(Make("C"));
  EXPECT_EQ(Contents(list), (Names{"A", "B", "C"}));
  list.PushFront(Make("Z"));
  EXPECT_EQ(Contents(list), (Names{"Z", "A", "B", "C"}));

  // A second list starts with PushFront, since the first insertion into an empty list must set the
  // tail as well as the head.
  OwningList<Tracked> front;
  front.PushFront(Make("A"));
  EXPECT_EQ(Contents(front), Names{"A"});
  front.PushFront(Make("B"));
  EXPECT_EQ(Contents(front), (Names{"B", "A"}));
  // Checked while both lists are alive: insertion alone releases nothing.
  EXPECT_TRUE(released.empty());
}

TEST_F(OwningListTest, RemoveRelinksAndReleasesOnlyThatElement) {
  struct Case {
    const char* what;
    int position;  // of the removed node, from the head
    int size;
    Names left;
  };
  const char* const kNodeNames[] = {"n0", "n1", "n2"};
  const Case cases[] = {
      {"only node", 0, 1, {}},
      {"tail of two", 1, 2, {"n0"}},
      {"head of two", 0, 2, {"n1"}},
      {"head of three", 0, 3, {"n1", "n2"}},
      {"tail of three", 2, 3, {"n0", "n1"}},
      {"middle of three", 1, 3, {"n0", "n2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous row's list logged its remaining elements when its block ended, so the log
    // starts empty for each row.
    released.clear();
    {
      OwningList<Tracked> list;
      for (int i = 0; i < c.size; ++i) list.PushBack(Make(kNodeNames[i]));
      ListNode<Tracked>* node = list.head;
      for (int i = 0; i < c.position; ++i) node = node->next;
      list.Remove(node);
      // For the middle of three, position 1, exactly n1 is released while n0 and n2 stay linked.
      // The node pointer is not used again after Remove.
      EXPECT_EQ(released, Names{kNodeNames[c.position]});
      EXPECT_EQ(Contents(list), c.left);
      // The list still works at both ends afterwards.
      list.PushBack(Make("back"));
      list.PushFront(Make("front"));
      Names expected = c.left;
      expected.insert(expected.begin(), "front");
      expected.push_back("back");
      EXPECT_EQ(Contents(list), expected);
    }
  }
}

TEST_F(OwningListTest, NodeWithoutElementIsDeletedAlone) {
  OwningList<Tracked> list;
  list.PushBack(nullptr);
  list.PushBack(Make("A"));
  list.Remove(list.head);
  // Removing the node without an element logs nothing, and A moves up to be the head.
  EXPECT_TRUE(released.empty());
  EXPECT_EQ(Contents(list), Names{"A"});
}

TEST_F(OwningListTest, DestructionClearsTheCountThenReleasesFromTailToHead) {
  { OwningList<Tracked> empty; }
  EXPECT_TRUE(released.empty());
  std::vector<std::int32_t> counts;
  {
    OwningList<Tracked> list;
    list.PushBack(new Tracked("A", &released, &list, &counts));
    list.PushBack(new Tracked("B", &released, &list, &counts));
    list.PushBack(new Tracked("C", &released, &list, &counts));
  }
  EXPECT_EQ(released, (Names{"C", "B", "A"}));
  // Each destructor saw 0, so the count is cleared before the first release; counting down along
  // the way would have given 2, 1, 0 or the like.
  EXPECT_EQ(counts, (std::vector<std::int32_t>{0, 0, 0}));
}

// Untyped blocks are released as plain memory: no destructor runs. (The sanitizer build would
// report the blocks if they were not released.)
TEST_F(OwningListTest, UntypedListReleasesMemoryWithoutDestructors) {
  {
    OwningList<void> list;
    // The name is short enough for the string's own buffer in the common standard libraries, so
    // skipping its destructor leaves no separate block behind.
    list.PushBack(new Tracked("A", &released));
    list.PushBack(::operator new(64));
    list.PushBack(nullptr);
    list.PushFront(new int(7));
    // The node without an element counts like the others.
    EXPECT_EQ(list.count, 4);
    list.Remove(list.head);
  }
  EXPECT_TRUE(released.empty());
}

}  // namespace
