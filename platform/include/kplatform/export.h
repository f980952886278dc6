// Visibility of the platform library's interface.
#pragma once
#define KP_API __attribute__((visibility("default")))
