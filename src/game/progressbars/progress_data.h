#pragma once

// Records raised through a scene bar class's signals. T only ties a record to the bar class it is for,
// so that one class's signals cannot be fed another's data.
template <class T>
struct InitialData {
  float MinValue = 0.0f;
  float MaxValue = 0.0f;
  float CurrentValue = 0.0f;
};

template <class T>
struct UpdateData {
  float CurrentValue = 0.0f;
};

// The marker a scene bar class's finish signal carries.
template <class T>
struct OnFinishProgress {};
