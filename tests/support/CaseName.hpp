#pragma once

#include <gtest/gtest.h>

#include <string>

// Names the instances of a table-driven test after the `name` member of each case.
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& each) const {
    return std::string(each.param.name);
  }
};
