/*
 * Checks the order and the rules by which events call their handlers, above all when handlers
 * change the event while it is being published. Publisher owns an instance event and a static one,
 * and Listeners append their name and the value to one shared list, so comparing that list shows
 * who was called and when. The static event outlives the tests, so its handler has to be removed
 * before its listener goes out of scope.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/StaticEvent.hpp"

namespace {

// The class that owns the events under test: only it can publish them.
struct Publisher {
  engine::Event<Publisher, int> event;
  static inline engine::StaticEvent<Publisher, int> OnValue;

  void Publish(int value) { event.Publish(value); }
  static void PublishValue(int value) { OnValue.Publish(value); }
};

// A requirement that names an inaccessible member makes the concept false instead of stopping the
// build, which lets the assertions below test for the lack of access.
template <class E>
concept PublishableFromOutside = requires(E& e) {
  e.Publish(1);
};
static_assert(!PublishableFromOutside<engine::Event<Publisher, int>>, "only the owner publishes");
static_assert(!PublishableFromOutside<engine::StaticEvent<Publisher, int>>, "only the owner publishes");

// Each listener writes "<name><value>" into a shared list; some act on the event while it runs.
struct Listener {
  std::string name;
  std::vector<std::string>* heard;
  Listener* other = nullptr;
  Publisher* publisher = nullptr;

  void Hear(int value) { heard->push_back(name + std::to_string(value)); }
  void HearAndRemoveOther(int value) {
    Hear(value);
    publisher->event.Remove(other, &Listener::Hear);
  }
  void HearAndAddOther(int value) {
    Hear(value);
    publisher->event.Add(other, &Listener::Hear);
  }
  // Publishes again only for the value 1; without that condition the nested publication would call
  // this handler without end.
  void HearAndPublishOnce(int value) {
    Hear(value);
    if (value == 1) publisher->Publish(2);
  }
  void HearAndThrow(int value) {
    Hear(value);
    throw std::runtime_error("listener broke");
  }
};

// The listeners point at heard and publisher, which are declared first so that they exist before
// and outlive them.
class EventTest : public testing::Test {
 protected:
  std::vector<std::string> heard;
  Publisher publisher;
  engine::Event<Publisher, int>& event = publisher.event;
  Listener a{"a", &heard, nullptr, &publisher};
  Listener b{"b", &heard, nullptr, &publisher};
  Listener c{"c", &heard, nullptr, &publisher};
};

TEST_F(EventTest, CallsHandlersInTheOrderAddedAndOncePerAddition) {
  event.Add(&b, &Listener::Hear);
  event.Add(&a, &Listener::Hear);
  event.Add(&b, &Listener::Hear);
  publisher.Publish(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"b1", "a1", "b1"}));

  heard.clear();
  // Takes away one of b's two additions, and it is the later one: b, a, b becomes b, a. Removing
  // the earlier would leave a before b.
  event.Remove(&b, &Listener::Hear);
  event.Remove(&c, &Listener::Hear);  // not there: ignored
  publisher.Publish(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"b2", "a2"}));
  EXPECT_EQ(event.handlerCount(), 2u);
}

// A subscription is the object together with the handler, so removing another handler of the same
// object leaves Hear in place.
TEST_F(EventTest, SameObjectWithAnotherHandlerIsAnotherPair) {
  a.other = &c;
  event.Add(&a, &Listener::Hear);
  event.Remove(&a, &Listener::HearAndRemoveOther);
  publisher.Publish(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1"}));
}

// Here a runs first and removes b before its turn comes, so b must stay silent even in the
// publication already under way.
TEST_F(EventTest, HandlerRemovedDuringPublicationIsNotCalledAfterwards) {
  a.other = &b;
  event.Add(&a, &Listener::HearAndRemoveOther);
  event.Add(&b, &Listener::Hear);
  publisher.Publish(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1"}));
}

TEST_F(EventTest, HandlerAddedDuringPublicationWaitsForTheNext) {
  a.other = &b;
  event.Add(&a, &Listener::HearAndAddOther);
  publisher.Publish(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1"}));
  heard.clear();
  // Without this, a would add b once more and write "a2" as well.
  event.Remove(&a, &Listener::HearAndAddOther);
  publisher.Publish(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"b2"}));
}

TEST_F(EventTest, PublicationMayNestInsideAnother) {
  event.Add(&a, &Listener::HearAndPublishOnce);
  event.Add(&b, &Listener::Hear);
  publisher.Publish(1);
  // The inner publication runs to its end inside a's handler, so b hears 2 before it hears the 1
  // that was published earlier.
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
}

// The exception must not reach Publish's caller; it becomes one error line with the listener's
// type and the message, and b is still called.
TEST_F(EventTest, AHandlerThatThrowsIsAnErrorLineAndTheOthersStillHear) {
  engine::Log::Capture log;
  event.Add(&a, &Listener::HearAndThrow);
  event.Add(&b, &Listener::Hear);
  publisher.Publish(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1"}));
  const std::vector<std::string> errors = log.texts(engine::Log::Level::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Listener"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("listener broke"), std::string::npos) << errors[0];
}

TEST(StaticEventTest, TeardownCheckNamesTheForgottenHandler) {
  std::vector<std::string> heard;
  Listener forgetful{"f", &heard};
  Publisher::OnValue.Add(&forgetful, &Listener::Hear);
  Publisher::PublishValue(7);
  EXPECT_EQ(heard, (std::vector<std::string>{"f7"}));
  const std::vector<std::string> left = engine::StaticEvents::StillSubscribed();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left[0].find("Listener"), std::string::npos);
  // The event would otherwise keep a pointer to a local object, and the check for leftovers would
  // go on reporting it.
  Publisher::OnValue.Remove(&forgetful, &Listener::Hear);
  EXPECT_TRUE(engine::StaticEvents::AllEmpty());
}

}  // namespace
