// Also in high/: the including folder's own comes first.
#pragma once
