// The container members that PAGE and SHAPE (for groups) share.
#pragma once

#include <string_view>

#include "script/objmodel/objmodel_internal.h"

class CMVMasterGroup;

namespace mv::objmodel {

// The container behind a host object; null when the host holds none.
using ContainerOf = CMVMasterGroup* (*)(void* host);

// What a host that holds no container does with a drawing member it shares
// with containers (a drawn shape draws into its own geometry); false when
// it does nothing with it.
using OwnDrawing = bool (*)(void* host, std::string_view member, Args a, CBValue& result);

void RegisterContainerMembers(ClassBuilder& c, ContainerOf containerOf, OwnDrawing ownDrawing = nullptr);

// The drawing members of a drawn shape (SHAPE's OwnDrawing).
bool DrawIntoShape(void* host, std::string_view member, Args a, CBValue& result);

}  // namespace mv::objmodel
