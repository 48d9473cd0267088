#pragma once
// Whether a data screen is adding a new record or editing the one picked.
enum class EditMode { Add, Edit };
