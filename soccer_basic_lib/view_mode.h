// View_Width and View_Quality: the two halves of the server's view mode.
#pragma once

enum View_Width : int { Narrow = 1, Normal = 2, Wide = 3 };
enum View_Quality : int { High = 1, Low = 2 };
