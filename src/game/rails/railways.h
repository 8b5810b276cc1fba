#pragma once

enum class Railways : int { Left = 0, Middle = 1, Right = 2 };
