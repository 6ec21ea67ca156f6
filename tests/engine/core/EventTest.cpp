#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/StaticEvent.hpp"

namespace {

struct Publisher {
  static inline engine::StaticEvent<int> OnValue;
};

// Each listener writes "<name><value>" into a shared list; some act on the event while it runs.
struct Listener {
  std::string name;
  std::vector<std::string>* heard;
  Listener* other = nullptr;
  engine::Event<int>* event = nullptr;

  void Hear(int value) { heard->push_back(name + std::to_string(value)); }
  void HearAndRemoveOther(int value) {
    Hear(value);
    event->Remove(other, &Listener::Hear);
  }
  void HearAndAddOther(int value) {
    Hear(value);
    event->Add(other, &Listener::Hear);
  }
  void HearAndPublishOnce(int value) {
    Hear(value);
    if (value == 1) event->Publish(2);
  }
};

class EventTest : public testing::Test {
 protected:
  std::vector<std::string> heard;
  engine::Event<int> event;
  Listener a{"a", &heard};
  Listener b{"b", &heard};
  Listener c{"c", &heard};
};

TEST_F(EventTest, CallsHandlersInTheOrderAddedAndOncePerAddition) {
  event.Add(&b, &Listener::Hear);
  event.Add(&a, &Listener::Hear);
  event.Add(&b, &Listener::Hear);
  event.Publish(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"b1", "a1", "b1"}));

  heard.clear();
  event.Remove(&b, &Listener::Hear);
  event.Remove(&c, &Listener::Hear);  // not there: ignored
  event.Publish(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"b2", "a2"}));
  EXPECT_EQ(event.handlerCount(), 2u);
}

TEST_F(EventTest, SameObjectWithAnotherHandlerIsAnotherPair) {
  a.event = &event;
  a.other = &c;
  event.Add(&a, &Listener::Hear);
  event.Remove(&a, &Listener::HearAndRemoveOther);
  event.Publish(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1"}));
}

TEST_F(EventTest, HandlerRemovedDuringPublicationIsNotCalledAfterwards) {
  a.event = &event;
  a.other = &b;
  event.Add(&a, &Listener::HearAndRemoveOther);
  event.Add(&b, &Listener::Hear);
  event.Publish(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1"}));
}

TEST_F(EventTest, HandlerAddedDuringPublicationWaitsForTheNext) {
  a.event = &event;
  a.other = &b;
  event.Add(&a, &Listener::HearAndAddOther);
  event.Publish(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1"}));
  heard.clear();
  event.Remove(&a, &Listener::HearAndAddOther);
  event.Publish(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"b2"}));
}

TEST_F(EventTest, PublicationMayNestInsideAnother) {
  a.event = &event;
  event.Add(&a, &Listener::HearAndPublishOnce);
  event.Add(&b, &Listener::Hear);
  event.Publish(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
}

TEST(StaticEventTest, TeardownCheckNamesTheForgottenHandler) {
  std::vector<std::string> heard;
  Listener forgetful{"f", &heard};
  Publisher::OnValue.Add(&forgetful, &Listener::Hear);
  Publisher::OnValue.Publish(7);
  EXPECT_EQ(heard, (std::vector<std::string>{"f7"}));
  const std::vector<std::string> left = engine::StaticEvents::StillSubscribed();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_NE(left[0].find("Listener"), std::string::npos);
  Publisher::OnValue.Remove(&forgetful, &Listener::Hear);
  EXPECT_TRUE(engine::StaticEvents::AllEmpty());
}

}  // namespace
