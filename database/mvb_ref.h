// References that scripts hold to objects of the database tree. Deletes,
// refreshes and closes free objects that a script variable may still name,
// and script objects get no destroy callback; a reference therefore watches
// its object's lifetime and answers null once the object is gone, which the
// script engine reports as an invalid object reference.
#pragma once

#include "platform/base/lifetime.h"

using CMVBLifetime = CMVLifetime;

template <typename T>
using CMVBRef = CMVWeakRef<T>;
