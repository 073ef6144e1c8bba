#pragma once

// Chooses the input context the toolkit creates for the window system, before the application
// object exists: where the session types through IBus, this program's own, which gives IBus
// each key once it is delivered (see DeliveryInputContext).
void chooseToolkitInputContext();
