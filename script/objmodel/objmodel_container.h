// The container members that PAGE and SHAPE (for groups) share.
#pragma once

#include "script/objmodel/objmodel_internal.h"

class CMVMasterGroup;

namespace mv::objmodel {

// The container behind a host object; null when the host holds none.
using ContainerOf = CMVMasterGroup* (*)(void* host);

void RegisterContainerMembers(ClassBuilder& c, ContainerOf containerOf);

}  // namespace mv::objmodel
