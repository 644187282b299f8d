#pragma once
// A test seam: with a gate set, the recalculation worker calls it after it
// took a text and before it computes it, so that a test can hold a run in
// progress for as long as it needs one. Null: none (the program never sets one).

namespace ZQTarvel {

using RecalcWorkerGate = void (*)();
void recalc_set_worker_gate(RecalcWorkerGate gate);

} // namespace ZQTarvel
