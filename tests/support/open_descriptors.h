// This process's open descriptors, to show that a file was closed.
#pragma once

namespace kestrum::test_support {

// How many descriptors this process holds open now.
int openDescriptorCount();

}  // namespace kestrum::test_support
