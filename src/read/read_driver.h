#pragma once

namespace tavrix {

struct ReadContext;

// The phases of Read after Clear, in their order: the ID3v2 header, its
// frames, the MPEG header and the ID3v1 tag. The first error of a damaged
// frame (ReadContext::frameDamage) is raised when they have all run.
void readAllPhases(ReadContext& ctx);

}  // namespace tavrix
